// "Envoyer au comptable": the period's entries file and CSV detail, saved or mailed from the
// firm's mailbox to the accountant's address kept in the finance settings.
import { useEffect, useState } from "react";
import { texteErreur, useBoiteMail } from "../../../donnees";
import { agirAvecToast, Bouton, Champ, Modale, toast, useAction, useContexte, texteCompte } from "../../../kit";
import type { Periode } from "../../graphique/periodes";
import type { ReglagesFinances } from "../reglages";
import { adresseValide, enregistrerFec, envoyerAuComptable, fecDe, libelleAvecPlage, type DonneesCompta } from "./ecritures";
import type { FichierFec } from "./fecBase64";
import styles from "../depenses/depenses.module.css";

export function EnvoiCompta({
  periode,
  reglages,
  onEnregistrer,
  donnees,
  onFermer,
}: {
  periode: Periode;
  reglages: ReglagesFinances;
  onEnregistrer: (patch: Partial<ReglagesFinances>) => Promise<void>;
  donnees: DonneesCompta;
  onFermer: () => void;
}) {
  const { entreprise, profil } = useContexte();
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const [adresse, setAdresse] = useState(reglages.comptable_email);
  const { enCours, agir } = useAction();
  const [fichier, setFichier] = useState<FichierFec | null>(null);
  useEffect(() => {
    if (!entreprise) return;
    let actuel = true;
    fecDe(entreprise, donnees, periode).then(
      (f) => actuel && setFichier(f),
      (e: unknown) => actuel && toast(texteErreur(e)),
    );
    return () => {
      actuel = false;
    };
  }, [entreprise, donnees, periode]);
  if (!entreprise) return null;
  const lignes = fichier?.lignes ?? 0;

  const enregistrer = async () => {
    if (!fichier) return;
    await agirAvecToast(async () => {
      if ((await enregistrerFec(fichier)) !== null) toast("FEC enregistré");
    });
  };
  const envoyer = async () => {
    if (!cle || !fichier) return;
    const envoye = await agir(async () => {
      if (adresse.trim() !== reglages.comptable_email) await onEnregistrer({ comptable_email: adresse.trim() }).catch(() => null);
      await envoyerAuComptable(cle, entreprise, donnees, periode, fichier, adresse, profil?.nom ?? "");
    }, `Envoyé à ${adresse.trim()}`);
    if (envoye) onFermer();
  };

  return (
    <Modale
      titre="Envoyer au comptable"
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={() => void enregistrer()} disabled={lignes === 0}>
            Enregistrer le FEC
          </Bouton>
          <Bouton
            variante="principal"
            icone="envoyer"
            onClick={() => void envoyer()}
            disabled={enCours || !cle || lignes === 0 || !adresseValide(adresse)}
          >
            {enCours ? "Envoi…" : "Envoyer"}
          </Bouton>
        </>
      }
    >
      <div className={styles.pile}>
        <Champ label="E-mail du comptable" large>
          <input type="email" value={adresse} onChange={(e) => setAdresse(e.target.value)} autoFocus={!reglages.comptable_email} />
        </Champ>
        <dl className={styles.resume}>
          <dt>Période</dt>
          <dd>{libelleAvecPlage(periode)}</dd>
          <dt>Fichier des écritures comptables (FEC)</dt>
          <dd>{!fichier ? "…" : lignes ? texteCompte(lignes, "ligne") : "rien sur la période"}</dd>
          <dt>Détail des factures, ventes et dépenses</dt>
          <dd>CSV</dd>
        </dl>
        <p className="doux">
          {"La période est celle choisie en haut de Finances. "}
          {compte
            ? `Le mail part de ${compte.email}, une copie reste dans tes Envoyés.`
            : "Branche ta boîte dans Mails pour envoyer d'ici. Tu peux déjà enregistrer le FEC et l'envoyer toi-même."}
        </p>
      </div>
    </Modale>
  );
}
