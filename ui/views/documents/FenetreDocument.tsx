// One document in a large window: its preview, its fields, a copy to open, deletion.
import { useState } from "react";
import { useLienLocal } from "../../donnees";
import type { Contact, DocumentFirme } from "../../donnees/lignes";
import { Badge, Bouton, Champ, confirmer, dateCourte, lireNombre, MenuActions, Modale, toast } from "../../kit";
import { badgeExtension } from "../../donnees/fichiers";
import { badgeExpiration, estImage, estPdf, tailleTexte } from "./documents";
import { enregistrerDocument, ouvrirCopie, supprimerDocument, type EditionDocument } from "./ecritures";
import styles from "./documents.module.css";

export function BadgeFichier({ nom }: { nom: string }) {
  return <span className={styles.badgeFichier}>{badgeExtension(nom)}</span>;
}

export function FenetreDocument({
  document: d,
  dossiers,
  contacts,
  onFermer,
}: {
  document: DocumentFirme;
  dossiers: string[];
  contacts: Contact[];
  onFermer: () => void;
}) {
  const apercu = estImage(d) || estPdf(d);
  const lien = useLienLocal(apercu ? d.chemin : null, estPdf(d) ? "application/pdf" : d.type);
  const [e, setE] = useState<EditionDocument>({
    nom: d.nom,
    dossier: d.dossier ?? "Divers",
    nouveauDossier: "",
    expire_le: d.expire_le ?? "",
    note: d.note,
    contact_id: d.contact_id ?? "",
  });
  const champ = (cle: keyof EditionDocument) => ({
    value: e[cle],
    onChange: (ev: { target: { value: string } }) => setE((a) => ({ ...a, [cle]: ev.target.value })),
  });
  const badge = badgeExpiration({ expire_le: e.expire_le || null }, true);

  async function enregistrer() {
    await enregistrerDocument(d, e);
    toast("Enregistré");
    onFermer();
  }

  async function effacer() {
    if (!(await confirmer(`Supprimer « ${d.nom} » pour toute l'équipe ?`))) return;
    await supprimerDocument(d);
    onFermer();
  }

  return (
    <Modale
      titre={d.nom}
      large
      onFermer={onFermer}
      pied={
        <>
          <MenuActions items={[{ nom: "Supprimer le document", icone: "poubelle", danger: true, action: () => void effacer() }]} />
          <Bouton icone="telecharger" onClick={() => void ouvrirCopie(d)}>
            Ouvrir / enregistrer une copie
          </Bouton>
          <Bouton onClick={onFermer}>Fermer</Bouton>
          <Bouton variante="principal" onClick={() => void enregistrer()}>
            Enregistrer
          </Bouton>
        </>
      }
    >
      <div className={styles.fenetre}>
        <div className={styles.visionneuse}>
          {lien && estPdf(d) ? (
            <iframe title={`Aperçu de ${d.nom}`} src={`${lien}#toolbar=0&view=FitH`} />
          ) : lien && estImage(d) ? (
            <img src={lien} alt={d.nom} />
          ) : (
            <div className={styles.sansApercu}>
              <BadgeFichier nom={d.nom} />
              <span>{apercu ? "Aperçu en cours de chargement…" : "Pas d'aperçu pour ce type de fichier"}</span>
              <span className="doux">
                {tailleTexte(lireNombre(d.taille))} · ajouté le {dateCourte(d.created_at)}
              </span>
            </div>
          )}
        </div>
        <div className={styles.champs}>
          {e.expire_le && <Badge ton={badge.ton}>{badge.texte}</Badge>}
          <Champ label="Nom">
            <input {...champ("nom")} />
          </Champ>
          <Champ label="Dossier">
            <select {...champ("dossier")}>
              {dossiers.map((x) => (
                <option key={x} value={x}>
                  {x}
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="… ou nouveau dossier">
            <input placeholder="Ex. : Salon 2027" {...champ("nouveauDossier")} />
          </Champ>
          <Champ label="Expire le (facultatif)" aide="Rappel 30 jours avant : assurance, contrat, Kbis…">
            <input type="date" min="2000-01-01" {...champ("expire_le")} />
          </Champ>
          <Champ label="Lié au contact">
            <select {...champ("contact_id")}>
              <option value="">— Aucun —</option>
              {contacts.map((c) => (
                <option key={c.id} value={c.id}>
                  {c.societe || c.nom}
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="Note">
            <textarea rows={3} {...champ("note")} />
          </Champ>
        </div>
      </div>
    </Modale>
  );
}
