// "Envoyer au comptable": the month's payroll elements, PDF and CSV, mailed from the firm's mailbox.
import { useState } from "react";
import { useBoiteMail } from "../../../donnees";
import { Bouton, Champ, Modale, useAction, useContexte } from "../../../kit";
import { messageEchec } from "../../partages/temps/libelles";
import { libelleMoisPaie } from "../../partages/temps/textes";
import type { LignePaie, PeriodeHeures } from "../regles/paie";
import type { DonneesTemps } from "../useTemps";
import { adresseValide, envoyerPaie, retenirComptable } from "./envoi";
import styles from "../temps.module.css";

export function EnvoiComptable({
  d,
  mois,
  lignes,
  periode,
  nomFichier,
  onFermer,
}: {
  d: DonneesTemps;
  mois: string;
  lignes: LignePaie[];
  periode: PeriodeHeures | null;
  nomFichier: string;
  onFermer: () => void;
}) {
  const { entreprise, profil } = useContexte();
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const enregistree = d.reglages?.comptable_email ?? "";
  const [adresse, setAdresse] = useState(enregistree || d.comptableFinances || "");
  const { enCours, agir } = useAction(messageEchec);
  const aCorriger = lignes.reduce((t, l) => t + l.aCorriger, 0);
  if (!entreprise) return null;
  const firme = (entreprise as { raison_sociale?: string | null }).raison_sociale || entreprise.nom;

  const envoyer = async () => {
    if (!cle) return;
    const a = adresse.trim();
    const envoye = await agir(async () => {
      if (a !== enregistree) await retenirComptable(entreprise.id, d.reglages !== null, a);
      await envoyerPaie({
        cle,
        entrepriseId: entreprise.id,
        firme,
        nomFichier,
        mois,
        lignes,
        periode,
        adresse: a,
        signataire: profil?.nom ?? "",
      });
    }, `Envoyé à ${a}`);
    if (envoye) onFermer();
  };

  return (
    <Modale
      titre="Envoyer au comptable"
      onFermer={onFermer}
      pied={
        <Bouton variante="principal" icone="envoyer" disabled={enCours || !cle || !adresseValide(adresse)} onClick={() => void envoyer()}>
          {enCours ? "Envoi…" : "Envoyer"}
        </Bouton>
      }
    >
      <div className={styles.formulaire}>
        <Champ label="E-mail du comptable">
          <input type="email" value={adresse} placeholder="paie@cabinet-comptable.fr" onChange={(e) => setAdresse(e.target.value)} />
        </Champ>
        <dl className={styles.details}>
          <dt>Mois</dt>
          <dd>{libelleMoisPaie(mois)}</dd>
          <dt>Salariés</dt>
          <dd>{lignes.length}</dd>
          <dt>Pièces jointes</dt>
          <dd>PDF + CSV</dd>
        </dl>
        {aCorriger > 0 && (
          <p className={styles.alerte}>
            {aCorriger} journée{aCorriger > 1 ? "s" : ""} sans départ pointé : {aCorriger > 1 ? "corrige-les" : "corrige-la"} d'abord
            (onglet Aujourd'hui), sinon ces heures manquent.
          </p>
        )}
        <p className="doux">
          {compte
            ? `Le mail part de ${compte.email}, une copie reste dans tes Envoyés.`
            : "Branche ta boîte dans Mails pour envoyer d'ici. Tu peux déjà exporter le PDF et le CSV."}
        </p>
      </div>
    </Modale>
  );
}
