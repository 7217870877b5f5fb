// The payroll tab: the month's elements per person, exported as CSV or PDF, mailed to the accountant.
import { useMemo, useState } from "react";
import { base64DOctets } from "../../../donnees/fichiers";
import { Bouton, Carte, Cellule, LigneStats, MenuActions, Tableau, formaterEuros, toast, useContexte, type Colonne } from "../../../kit";
import { exporterCsv } from "../../../pdf/csv";
import { enregistrerFichier } from "../../../pdf/enregistrer";
import { messageEchec } from "../../partages/temps/libelles";
import { libelleMoisPaie } from "../../partages/temps/textes";
import { nomCourtAbsence } from "../regles/contrat";
import { elementsPaie, tableauPaie, type LignePaie } from "../regles/paie";
import { jourCourtPaie, pdfPaie } from "../regles/pdfPaie";
import { bornesMois } from "../regles/calendrier";
import { texteHeures, texteJours, texteMinutes } from "../regles/textes";
import type { DonneesTemps } from "../useTemps";
import { DetailPaie } from "./DetailPaie";
import { EnvoiComptable } from "./EnvoiComptable";
import { moisEnMinuscules, nomFichierPaie } from "./envoi";
import styles from "../temps.module.css";

const decaler = (mois: string, n: number) => {
  const [a, m] = mois.split("-").map(Number);
  const d = new Date(a, m - 1 + n, 15);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}`;
};
const duree = (m: number) => (Math.round(m) ? texteMinutes(m) : "—");

export function OngletPaie({ d, mois, onMois }: { d: DonneesTemps; mois: string; onMois: (mois: string) => void }) {
  const { entreprise } = useContexte();
  const [detail, setDetail] = useState<string | null>(null);
  const [envoi, setEnvoi] = useState(false);
  const { lignes, periode } = useMemo(() => elementsPaie(d, mois), [d, mois]);
  const somme = (f: (l: LignePaie) => number) => lignes.reduce((t, l) => t + f(l), 0);
  const plein = lignes.some((l) => l.contrat.heures_semaine >= 35);
  const partiel = lignes.some((l) => l.contrat.heures_semaine < 35);
  const aCorriger = somme((l) => l.aCorriger);
  const cp = somme((l) => l.cp);
  const palier2 = somme((l) => l.hs50 + l.hc25);
  const nom = nomFichierPaie(mois, entreprise?.nom ?? "");
  const firme = (entreprise as { raison_sociale?: string | null } | null)?.raison_sociale || entreprise?.nom || "";
  const { dernier } = bornesMois(mois);
  const rien = somme((l) => l.travail) === 0 && lignes.every((l) => !l.absences.length && !l.primes.length);

  const exporterPdf = async () => {
    try {
      const doc = await pdfPaie(firme, mois, lignes, periode);
      const chemin = await enregistrerFichier({
        nom: `${nom}.pdf`,
        base64: base64DOctets(new Uint8Array(doc.output("arraybuffer"))),
        filtre: { name: "PDF", extensions: ["pdf"] },
      });
      if (chemin) toast("PDF enregistré");
    } catch (e) {
      toast(messageEchec(e));
    }
  };
  const exporterTableau = async () => {
    try {
      if (await exporterCsv(`${nom}.csv`, tableauPaie(lignes))) toast("Fichier CSV enregistré");
    } catch (e) {
      toast(messageEchec(e));
    }
  };

  const colonnes: Colonne<LignePaie>[] = [
    {
      titre: "Salarié",
      rendu: (l) => (
        <Cellule
          titre={l.nom}
          sous={
            l.aCorriger ? (
              <span className="ton-rouge">
                {l.aCorriger} journée{l.aCorriger > 1 ? "s" : ""} à corriger
              </span>
            ) : l.tiers ? (
              <span className="ton-rouge">Compl. au-delà du 1/3 du contrat</span>
            ) : l.contrat.heures_semaine < 35 ? (
              `Temps partiel · ${texteHeures(l.contrat.heures_semaine)} h`
            ) : (
              `${texteHeures(l.contrat.heures_semaine)} h / semaine`
            )
          }
        />
      ),
    },
    { titre: "Travaillées", nombre: true, rendu: (l) => duree(l.travail) },
    { titre: "Normales", nombre: true, rendu: (l) => duree(l.normales) },
    ...(plein
      ? [
          { titre: "Sup. +25 %", nombre: true, rendu: (l: LignePaie) => duree(l.hs25) },
          { titre: "Sup. +50 %", nombre: true, rendu: (l: LignePaie) => duree(l.hs50) },
        ]
      : []),
    ...(partiel
      ? [
          { titre: "Compl. +10 %", nombre: true, rendu: (l: LignePaie) => duree(l.hc10) },
          { titre: "Compl. +25 %", nombre: true, rendu: (l: LignePaie) => duree(l.hc25) },
        ]
      : []),
    {
      titre: "Absences",
      rendu: (l) => l.absences.map((a) => `${nomCourtAbsence(a.type)} ${String(a.jours).replace(".", ",")}`).join(", ") || "—",
    },
    { titre: "Primes", nombre: true, rendu: (l) => (l.totalPrimes ? formaterEuros(l.totalPrimes) : "—") },
  ];
  const ligneDetail = detail ? lignes.find((l) => l.id === detail) : undefined;

  return (
    <div className={styles.pile}>
      <div className={styles.ligneEntree}>
        <Bouton variante="discret" aria-label="Mois précédent" onClick={() => onMois(decaler(mois, -1))}>
          ‹
        </Bouton>
        <strong>{libelleMoisPaie(mois)}</strong>
        <Bouton variante="discret" aria-label="Mois suivant" onClick={() => onMois(decaler(mois, 1))}>
          ›
        </Bouton>
        <MenuActions
          libelle="Exporter"
          items={[
            { nom: "Fichier CSV (Excel)", action: () => void exporterTableau() },
            { nom: "PDF", action: () => void exporterPdf() },
          ]}
        />
        {d.admin && (
          <Bouton variante="principal" icone="envoyer" onClick={() => setEnvoi(true)}>
            Envoyer au comptable
          </Bouton>
        )}
      </div>
      <p className="doux">Vestrio ne calcule pas la paie : ces éléments sont pour ton comptable.</p>
      <LigneStats
        items={[
          { label: d.admin ? "Heures travaillées" : "Mes heures travaillées", valeur: texteMinutes(somme((l) => l.travail)) },
          {
            label: "Heures sup. et compl.",
            valeur: texteMinutes(somme((l) => l.hs25 + l.hs50 + l.hc10 + l.hc25)),
            detail: palier2 ? `dont ${texteMinutes(palier2)} au 2e palier` : undefined,
          },
          {
            label: "Jours d'absence",
            valeur: texteJours(somme((l) => l.cp + l.autres)),
            detail: cp > 0 ? `dont ${texteJours(cp)} de congés payés` : undefined,
          },
          { label: "Primes", valeur: formaterEuros(somme((l) => l.totalPrimes)) },
          aCorriger > 0 && { label: "Journées à corriger", valeur: String(aCorriger), ton: "rouge", detail: "Départ non pointé" },
        ]}
      />
      <Carte serre>
        <Tableau
          lignes={lignes}
          colonnes={colonnes}
          cle={(l) => l.id}
          onLigne={(l) => setDetail(l.id)}
          unite={["salarié", "salariés"]}
          vide="Personne dans l'équipe"
        />
      </Carte>
      {rien && (
        <p className="doux">
          Rien de pointé ni d'absence ce mois-ci. Les heures arrivent ici dès que l'équipe pointe (onglet Aujourd'hui, ou sur le téléphone).
        </p>
      )}
      {periode && (
        <p className="doux">
          {`Heures du lundi ${jourCourtPaie(periode.de)} au dimanche ${jourCourtPaie(periode.a)} (semaine civile ; une ` +
            `semaine à cheval compte dans le mois où elle finit). Absences du 1er au ` +
            `${Number(dernier.slice(8))} ${moisEnMinuscules(mois).split(" ")[0]}. Majorations légales par défaut, hors ` +
            `accord : +25 % de la 36e à la 43e heure, +50 % au-delà ; les congés payés de la semaine comptent pour le ` +
            `seuil.`}
        </p>
      )}
      {ligneDetail && <DetailPaie d={d} mois={mois} ligne={ligneDetail} onFermer={() => setDetail(null)} />}
      {envoi && <EnvoiComptable d={d} mois={mois} lignes={lignes} periode={periode} nomFichier={nom} onFermer={() => setEnvoi(false)} />}
    </div>
  );
}
