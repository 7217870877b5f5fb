// Sending an order to its supplier: by mail from the firm's mailbox with the PDF, or noted as placed otherwise.
import { useState } from "react";
import { agirAvecToast, Bouton, Champ, Icone, Modale, useAction, useContexte } from "../../kit";
import { useBoiteMail } from "../../donnees";
import { nomPdfBon, telechargerPdfBon } from "../../pdf/bonCommande";
import { adresseCommande, adresseValide } from "./conditions";
import { envoyerBonParMail, marquerEnvoye, noterEnvoi } from "./ecritures";
import { messageBon, objetBon } from "./envoi";
import type { Achats } from "./useAchats";
import styles from "./achats.module.css";
import type { BonCommande } from "../../donnees/lignes";

export function EnvoiBon({
  bon,
  achats,
  onFermer,
  onEnvoye,
}: {
  bon: BonCommande;
  achats: Achats;
  onFermer: () => void;
  onEnvoye: () => void;
}) {
  const { entreprise, profil, aller } = useContexte();
  const { compte, cle } = useBoiteMail(useContexte().entreprise?.slug);
  const fournisseur = achats.fournisseurs.find((f) => f.id === bon.fournisseur_id) ?? null;
  const conditions = bon.fournisseur_id ? achats.conditions.get(bon.fournisseur_id) : undefined;
  const [adresse, setAdresse] = useState(adresseCommande(conditions, fournisseur) || bon.fournisseur_email || "");
  const [objet, setObjet] = useState(entreprise ? objetBon(bon, entreprise) : "");
  const [texte, setTexte] = useState(entreprise ? messageBon(bon, entreprise, profil?.nom ?? "") : "");
  const { enCours, agir } = useAction();
  if (!entreprise) return null;
  const valide = adresseValide(adresse);

  const terminer = async (parMail: boolean, a: string) => {
    await marquerEnvoye(entreprise.id, bon, a, conditions, fournisseur);
    noterEnvoi(entreprise.id, bon, parMail);
    onEnvoye();
  };

  const envoyer = async () => {
    if (!cle) return;
    await agir(async () => {
      await envoyerBonParMail(entreprise, bon, { cle, adresse, objet, texte });
      await terminer(true, adresse.trim());
    }, `Bon envoyé à ${adresse.trim()}`);
  };

  const autrement = () => agir(() => terminer(false, valide ? adresse.trim() : ""));

  return (
    <Modale
      titre={`Envoyer le bon ${bon.numero}`}
      onFermer={onFermer}
      pied={
        <>
          <Bouton disabled={enCours} title="Commande passée par téléphone ou sur le site du fournisseur" onClick={() => void autrement()}>
            Déjà passée autrement
          </Bouton>
          <Bouton variante="principal" icone="envoyer" disabled={!compte || !valide || enCours} onClick={() => void envoyer()}>
            {enCours ? "Envoi…" : "Envoyer"}
          </Bouton>
        </>
      }
    >
      <div className={styles.pile}>
        {compte === null ? (
          <div className={styles.notice}>
            <span>
              <strong>Pas de boîte mail branchée</strong>
              <span className={styles.sous}>Branche la boîte de l'entreprise pour envoyer le bon d'ici, avec le PDF.</span>
            </span>
            <Bouton onClick={() => aller("mails")}>Brancher</Bouton>
          </div>
        ) : (
          compte && <p className="doux">{`Envoyé depuis ${compte.email}`}</p>
        )}
        <Champ label="À" aide={adresse && !valide ? "Cette adresse n'est pas valide." : undefined}>
          <input type="email" placeholder="commandes@fournisseur.fr" value={adresse} onChange={(e) => setAdresse(e.target.value)} />
        </Champ>
        <Champ label="Objet">
          <input value={objet} onChange={(e) => setObjet(e.target.value)} />
        </Champ>
        <Champ label="Message">
          <textarea rows={9} value={texte} onChange={(e) => setTexte(e.target.value)} />
        </Champ>
        <div>
          <button type="button" className={styles.piece} onClick={() => void agirAvecToast(() => telechargerPdfBon(entreprise, bon))}>
            <Icone nom="page" taille={14} />
            <strong>PDF</strong>
            {nomPdfBon(bon)}
          </button>
        </div>
      </div>
    </Modale>
  );
}
