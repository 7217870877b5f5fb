// The deposit invoice of an accepted quote: a percentage of the quote, one line per VAT rate.
import { useState } from "react";
import { Bouton } from "../../../kit/Bouton";
import { Champ } from "../../../kit/Champ";
import { formaterEuros, lireNombre } from "../../../kit/format";
import { totauxLignes } from "../../../ventes/totaux";
import { Modale } from "../../../kit/Modale";
import type { DocumentVente } from "../../../ventes/documents";
import { lignesAcompte, pourcentage, valeursAcompte } from "./cycle";
import styles from "./editeur.module.css";

export function FactureAcompte({
  devis,
  tva,
  onFermer,
  onCreer,
}: {
  devis: DocumentVente;
  tva: boolean;
  onFermer: () => void;
  onCreer: (valeurs: Record<string, unknown>) => void;
}) {
  const [saisie, setSaisie] = useState("30");
  const p = pourcentage(saisie);
  const totaux = totauxLignes(lignesAcompte(devis, p, tva), 0, tva);
  const pied = (
    <>
      <Bouton onClick={onFermer}>Annuler</Bouton>
      <Bouton variante="principal" disabled={p === 0} onClick={() => onCreer(valeursAcompte(devis, p, tva))}>
        Créer la facture d'acompte
      </Bouton>
    </>
  );
  return (
    <Modale titre="Facture d'acompte" onFermer={onFermer} pied={pied}>
      <div className={styles.acompte}>
        <Champ label="Pourcentage du devis">
          <input inputMode="decimal" value={saisie} onChange={(e) => setSaisie(e.target.value)} />
        </Champ>
        <Champ label="Devis">
          <input disabled value={`${devis.numero} · ${formaterEuros(lireNombre(devis.total_ttc))}`} />
        </Champ>
        <div className={styles.total}>
          <span>Acompte HT</span>
          <strong>{formaterEuros(totaux.ht)}</strong>
        </div>
        {tva && (
          <div className={styles.total}>
            <span>TVA</span>
            <strong>{formaterEuros(totaux.tva)}</strong>
          </div>
        )}
        <div className={`${styles.total} ${styles.final}`}>
          <span>{tva ? "Acompte TTC" : "Acompte"}</span>
          <strong>{formaterEuros(totaux.ttc)}</strong>
        </div>
        <p className="doux">Quand tu factureras le solde, cet acompte sera déduit tout seul.</p>
      </div>
    </Modale>
  );
}
