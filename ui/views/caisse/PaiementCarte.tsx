// The card dialog: the firm's own terminal, confirmed by hand, or a payment link shown as a QR code
// that the customer scans and pays on a phone. The link keeps being asked while the terminal side
// is shown, so a customer who paid the link is recorded as such.
import { useState } from "react";
import { Bouton, toast, useContexte } from "../../kit";
import { QrCode } from "../../kit/qr/QrCode";
import type { Supplement } from "./donnees";
import { DialoguePaiement } from "./Dialogues";
import { useLienPaiement } from "./useLienPaiement";
import styles from "./caisse.module.css";

type Cote = "terminal" | "stripe";

export interface ProprietesCarte {
  e: string;
  total: number;
  libelle: string;
  stripe: boolean;
  enCours: boolean;
  onFermer: () => void;
  /** Records the sale; says whether it was recorded. */
  onEncaisser: (mode: "carte" | "stripe", extra: Supplement) => Promise<boolean>;
}

const TITRES = { attente: "En attente du paiement…", paye: "Paiement reçu", non_verifiable: "Vérifie le paiement dans Stripe" } as const;

function lignePaye(enregistrement: ReturnType<typeof useLienPaiement>["enregistrement"]): string {
  if (enregistrement === "fait") return "Le ticket est enregistré.";
  if (enregistrement === "echec")
    return "Le client a payé, mais le ticket n'est pas enregistré. Enregistre-le à nouveau : il garde la référence du paiement.";
  return "Enregistrement du ticket…";
}

export function PaiementCarte({ e, total, libelle, stripe, enCours, onFermer, onEncaisser }: ProprietesCarte) {
  const { aller } = useContexte();
  const [cote, setCote] = useState<Cote>("terminal");
  const l = useLienPaiement(e, total, libelle, (reference) => onEncaisser("stripe", { reference }));
  async function copier() {
    if (!l.lien) return;
    try {
      await navigator.clipboard.writeText(l.lien.url);
      toast("Lien copié");
    } catch {
      toast("Le lien n'a pas pu être copié.");
    }
  }

  const pied =
    cote === "terminal" ? (
      <>
        <Bouton onClick={onFermer}>Annuler</Bouton>
        <Bouton variante="principal" disabled={enCours} onClick={() => void onEncaisser("carte", { mode_detail: "Terminal" })}>
          {enCours ? "Encaissement…" : "Paiement accepté"}
        </Bouton>
      </>
    ) : (
      <>
        <Bouton onClick={onFermer}>Annuler</Bouton>
        {l.etat === "non_verifiable" && (
          <Bouton variante="principal" disabled={enCours} onClick={l.clientAPaye}>
            Le client a payé
          </Bouton>
        )}
        {l.etat === "paye" && l.enregistrement === "echec" && (
          <Bouton variante="principal" disabled={enCours} onClick={l.reessayer}>
            Enregistrer le ticket
          </Bouton>
        )}
      </>
    );

  return (
    <DialoguePaiement titre="Carte" total={total} onFermer={onFermer} pied={pied}>
      <div className="segment" role="tablist">
        {(
          [
            ["terminal", "Terminal de paiement"],
            ["stripe", "Lien de paiement Stripe"],
          ] as const
        ).map(([c, nom]) => (
          <button
            key={c}
            type="button"
            role="tab"
            aria-selected={cote === c}
            className={cote === c ? "actif" : undefined}
            onClick={() => setCote(c)}
          >
            {nom}
          </button>
        ))}
      </div>
      {cote === "terminal" && (
        <p>
          Passe la carte sur ton terminal (SumUp, ta banque…). Quand il affiche « accepté », valide ici : le ticket est enregistré avec le
          paiement par carte.
        </p>
      )}
      {cote === "stripe" && !stripe && (
        <div className={styles.lienPaiement}>
          <strong>Stripe n'est pas branché</strong>
          <p className={styles.doux}>Branche ton compte Stripe pour montrer un QR code que le client scanne et paie sur son téléphone.</p>
          <Bouton onClick={() => aller("connexions")}>Brancher Stripe</Bouton>
        </div>
      )}
      {cote === "stripe" && stripe && !l.lien && (
        <div className={styles.lienPaiement}>
          <strong>Un QR code à scanner</strong>
          <p className={styles.doux}>
            Le client scanne le code avec son téléphone et paie par carte, Apple Pay ou Google Pay. Le ticket s'enregistre tout seul dès que
            Stripe confirme.
          </p>
          {l.erreur && <p className={styles.rouge}>{l.erreur}</p>}
          <Bouton variante="principal" disabled={l.etat === "creation"} onClick={() => void l.creer()}>
            {l.etat === "creation" ? "Création du lien…" : "Créer le QR code"}
          </Bouton>
        </div>
      )}
      {cote === "stripe" && stripe && l.lien && l.etat && l.etat !== "creation" && (
        <div className={styles.lienPaiement}>
          <QrCode texte={l.lien.url} label="QR code du lien de paiement" />
          <strong>{TITRES[l.etat]}</strong>
          <p className={l.enregistrement === "echec" ? styles.rouge : styles.doux}>
            {l.etat === "paye"
              ? lignePaye(l.enregistrement)
              : l.etat === "non_verifiable"
                ? "Ta clé Stripe ne permet pas de lire les paiements : regarde dans ton tableau de bord Stripe, puis valide."
                : "Le client scanne le code avec l'appareil photo de son téléphone."}
          </p>
          <Bouton variante="discret" taille="petit" icone="copier" onClick={() => void copier()}>
            Copier le lien
          </Bouton>
        </div>
      )}
    </DialoguePaiement>
  );
}
