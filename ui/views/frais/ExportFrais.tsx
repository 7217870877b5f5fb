// The month's export for the accountant: a ZIP of the table and the receipts, or the table alone
// with 7-day links.
import { useMemo, useState } from "react";
import { Bouton, Champ, Modale, formaterEuros, jourIso, toast, useContexte } from "../../kit";
import { base, valeurOu } from "../../donnees";
import { SEAU } from "../../donnees/constantes";
import { base64DOctets } from "../../donnees/fichiers";
import { enregistrerFichier } from "../../pdf/enregistrer";
import { creerZip, type EntreeZip } from "../../pdf/zip";
import { messageEchec } from "../partages/temps/libelles";
import { libelleMoisPaie } from "../partages/temps/textes";
import { csvExport, moisProposes, nomTicket, notesDuMois, slugNom, tableauExport } from "./exportFrais";
import type { DonneesFrais } from "./useFrais";
import styles from "./frais.module.css";

const SEPT_JOURS = 604_800;

async function lienDeSeptJours(chemin: string): Promise<string> {
  return valeurOu(await base.storage.from(SEAU).createSignedUrl(chemin, SEPT_JOURS), null)?.signedUrl || "";
}

async function telecharger(chemin: string): Promise<Uint8Array | null> {
  const data = valeurOu(await base.storage.from(SEAU).download(chemin), null);
  if (!data) return null;
  return new Uint8Array(await data.arrayBuffer());
}

export function ExportFrais({ f, onFermer }: { f: DonneesFrais; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const choix = useMemo(() => moisProposes(f.notes, jourIso()), [f.notes]);
  const [mois, setMois] = useState(choix[0]);
  const [zip, setZip] = useState(true);
  const [etape, setEtape] = useState<string | null>(null);
  const notes = notesDuMois(f.notes, mois);
  const avecTicket = notes.filter((n) => n.justificatif).length;
  const total = notes.reduce((t, n) => t + Number(n.montant_ttc), 0);

  const exporter = async () => {
    if (!entreprise || !notes.length) return;
    setEtape("Préparation…");
    try {
      const entrees: EntreeZip[] = [];
      const tickets: string[] = [];
      let k = 0;
      for (const n of notes) {
        k += 1;
        if (!n.justificatif) {
          tickets.push("");
          continue;
        }
        if (zip) {
          setEtape(`Tickets ${k}/${notes.length}…`);
          const octets = await telecharger(n.justificatif);
          if (octets) {
            const nom = nomTicket(n, f.nomPersonne(n.user_id), k);
            entrees.push({ nom, donnees: octets });
            tickets.push(nom);
            continue;
          }
        }
        tickets.push(await lienDeSeptJours(n.justificatif));
      }
      const csv = new TextEncoder().encode(
        csvExport(
          tableauExport(
            notes,
            (id) => f.nomPersonne(id),
            (id) => f.nomContact(id),
            tickets,
          ),
        ),
      );
      const nomBase = `notes-de-frais-${slugNom(entreprise.nom)}-${mois}`;
      const octets = zip ? creerZip([{ nom: `${nomBase}.csv`, donnees: csv }, ...entrees]) : csv;
      const chemin = await enregistrerFichier({
        nom: `${nomBase}.${zip ? "zip" : "csv"}`,
        base64: base64DOctets(octets),
        filtre: zip ? { name: "Archive ZIP", extensions: ["zip"] } : { name: "CSV", extensions: ["csv"] },
      });
      if (!chemin) return;
      toast(zip ? `Export prêt : ${notes.length} notes, ${entrees.length} ticket${entrees.length > 1 ? "s" : ""}` : "Tableau exporté");
      onFermer();
    } catch (e) {
      toast(messageEchec(e));
    } finally {
      setEtape(null);
    }
  };

  return (
    <Modale
      titre="Export pour le comptable"
      onFermer={onFermer}
      pied={
        <Bouton variante="principal" disabled={etape !== null || notes.length === 0} onClick={() => void exporter()}>
          {etape ?? "Exporter"}
        </Bouton>
      }
    >
      <div className={styles.formulaire}>
        <div className={styles.duo}>
          <Champ label="Mois">
            <select value={mois} onChange={(e) => setMois(e.target.value)}>
              {choix.map((m) => (
                <option key={m} value={m}>
                  {libelleMoisPaie(m)}
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="Format">
            <select value={zip ? "zip" : "csv"} onChange={(e) => setZip(e.target.value === "zip")}>
              <option value="zip">ZIP : tableau + tickets</option>
              <option value="csv">Tableau seul, avec liens</option>
            </select>
          </Champ>
        </div>
        <ul className={styles.resume}>
          <li>
            <span>Notes validées ou remboursées</span>
            <strong>{notes.length}</strong>
          </li>
          <li>
            <span>Tickets joints</span>
            <strong>{avecTicket}</strong>
          </li>
          <li>
            <span>Total TTC</span>
            <strong>{formaterEuros(total)}</strong>
          </li>
        </ul>
        <p className="doux">
          {zip
            ? "Le tableau s'ouvre dans Excel ; chaque ligne donne le nom du ticket dans le dossier « tickets »."
            : "Les liens vers les tickets marchent 7 jours : envoie le fichier au comptable rapidement."}
        </p>
      </div>
    </Modale>
  );
}
