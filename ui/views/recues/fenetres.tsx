// The reason window (refusing, disputing) and the payment window (one invoice or several).
import { useState } from "react";
import { Bouton, Champ, formaterEuros, jourIso, Modale, toast, pluriel } from "../../kit";
import { formaterIban } from "../../ventes/lectureFactureRecue";
import { changerStatutRecue, message } from "./ecritures";
import { somme } from "./recues";
import styles from "./recues.module.css";
import type { FactureRecue } from "../../donnees/lignes";

export const MOTIFS_REFUS = ["Reçue deux fois", "Pas pour nous", "Commande annulée", "Montant faux"];
export const MOTIFS_LITIGE = ["Montant faux", "Pas encore livré", "Livré abîmé", "Il manque des articles"];

export function FenetreMotif({
  type,
  onFermer,
  onOk,
}: {
  type: "refusee" | "litige";
  onFermer: () => void;
  onOk: (motif: string) => void;
}) {
  const [motif, setMotif] = useState("");
  const refus = type === "refusee";
  return (
    <Modale
      titre={refus ? "Refuser la facture" : "Mettre en litige"}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante={refus ? "danger" : "principal"} disabled={!motif.trim()} onClick={() => onOk(motif.trim())}>
            {refus ? "Refuser" : "Mettre en litige"}
          </Bouton>
        </>
      }
    >
      <p>
        {refus
          ? "La facture ne sera pas payée et sort de la compta. Pense à prévenir le fournisseur."
          : "La facture est mise de côté le temps de régler le problème avec le fournisseur."}
      </p>
      <div className={styles.puces}>
        {(refus ? MOTIFS_REFUS : MOTIFS_LITIGE).map((m) => (
          <button key={m} type="button" className="puce" onClick={() => setMotif(m)}>
            {m}
          </button>
        ))}
      </div>
      <Champ label="Motif">
        <input value={motif} placeholder="Explique en une phrase" onChange={(e) => setMotif(e.target.value)} />
      </Champ>
    </Modale>
  );
}

export function FenetrePaiement({ factures, onFermer }: { factures: FactureRecue[]; onFermer: () => void }) {
  const [date, setDate] = useState(jourIso());
  const [enCours, setEnCours] = useState(false);
  const une = factures.length === 1 ? factures[0] : null;
  const sansIban = factures.filter((f) => !f.iban).length;

  async function payer() {
    setEnCours(true);
    let n = 0;
    for (const f of factures) {
      try {
        await changerStatutRecue(f, "payee", { paye_le: date, cat: f.categorie });
        n++;
      } catch (e) {
        toast(`${f.fournisseur_nom} : ${message(e)}`);
      }
    }
    setEnCours(false);
    toast(`${n} facture${pluriel(n)} marquée${pluriel(n)} payée${pluriel(n)}`);
    onFermer();
  }

  return (
    <Modale
      titre={une ? "Marquer payée" : `Marquer ${factures.length} factures payées`}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={!date || enCours} onClick={() => void payer()}>
            {enCours ? "En cours…" : `Payée · ${formaterEuros(somme(factures))}`}
          </Bouton>
        </>
      }
    >
      <Champ label="Payée le">
        <input type="date" value={date} onChange={(e) => setDate(e.target.value)} />
      </Champ>
      <p>
        Vestrio ne fait pas le virement : paie depuis ta banque, puis note-le ici.{" "}
        {factures.some((f) => f.statut === "a_verifier") &&
          "Les factures encore « à vérifier » sont validées en même temps (ajoutées aux dépenses)."}
      </p>
      {une?.iban && (
        <div className={styles.iban}>
          <span className="doux">IBAN</span>
          <code>{formaterIban(une.iban)}</code>
          <Bouton
            taille="petit"
            icone="copier"
            onClick={() => void navigator.clipboard.writeText(une.iban).then(() => toast("IBAN copié"))}
          >
            Copier
          </Bouton>
        </div>
      )}
      {!une && sansIban > 0 && <p className="doux">{sansIban} sans IBAN connu.</p>}
    </Modale>
  );
}
