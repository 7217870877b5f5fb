// The lines of a document: designation, quantity, price, VAT rate and line total, with the catalogue
// to add a product from.
import { Bouton } from "../../../kit/Bouton";
import { formaterEuros, saisieNombre, virgule } from "../../../kit/format";
import { totalLigne } from "../../../ventes/totaux";
import type { DocumentVente, LigneDoc } from "../../../ventes/documents";
import type { Produit } from "../../../donnees/lignes";
import { ajouterProduit, ligneVide } from "./cycle";
import styles from "./editeur.module.css";

const TAUX = [20, 10, 5.5, 2.1, 0];

export function LignesDocument({
  document,
  tva,
  catalogue,
  onChange,
}: {
  document: DocumentVente;
  tva: boolean;
  catalogue: Produit[];
  onChange: (lignes: LigneDoc[]) => void;
}) {
  const lignes = document.lignes;
  /** A stored figure as French text; what the user types stays as typed. */
  const affiche = (x: unknown) => (typeof x === "number" ? saisieNombre(x) : String(x ?? ""));
  const changer = (i: number, patch: Partial<LigneDoc>) => onChange(lignes.map((l, j) => (j === i ? { ...l, ...patch } : l)));
  return (
    <div className={styles.lignes}>
      <table>
        <thead>
          <tr>
            <th>{document.type === "avoir" ? "Désignation (à rembourser ou annuler)" : "Désignation"}</th>
            <th className={styles.nombre}>Qté</th>
            <th className={styles.nombre}>Prix HT</th>
            {tva && <th className={styles.nombre}>TVA %</th>}
            <th className={styles.nombre}>Total HT</th>
            <th aria-hidden="true" />
          </tr>
        </thead>
        <tbody>
          {lignes.map((l, i) => (
            <tr key={i}>
              <td>
                <input
                  aria-label={`Désignation, ligne ${i + 1}`}
                  value={String(l.designation ?? "")}
                  onChange={(e) => changer(i, { designation: e.target.value })}
                />
              </td>
              <td className={styles.nombre}>
                <input
                  aria-label={`Quantité, ligne ${i + 1}`}
                  inputMode="decimal"
                  value={affiche(l.quantite)}
                  onChange={(e) => changer(i, { quantite: e.target.value })}
                />
              </td>
              <td className={styles.nombre}>
                <input
                  aria-label={`Prix HT, ligne ${i + 1}`}
                  inputMode="decimal"
                  value={affiche(l.prix_ht)}
                  onChange={(e) => changer(i, { prix_ht: e.target.value })}
                />
              </td>
              {tva && (
                <td className={styles.nombre}>
                  <select
                    aria-label={`TVA, ligne ${i + 1}`}
                    value={String(Number(String(l.tva).replace(",", ".")) || 0)}
                    onChange={(e) => changer(i, { tva: Number(e.target.value) })}
                  >
                    {TAUX.map((t) => (
                      <option key={t} value={String(t)}>
                        {virgule(t)}
                      </option>
                    ))}
                  </select>
                </td>
              )}
              <td className={styles.nombre}>{formaterEuros(totalLigne(l))}</td>
              <td>
                <Bouton
                  variante="discret"
                  taille="petit"
                  aria-label="Retirer la ligne"
                  title="Retirer la ligne"
                  onClick={() => onChange(lignes.filter((_, j) => j !== i))}
                >
                  ×
                </Bouton>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <div className={styles.ajouts}>
        <Bouton taille="petit" icone="plus" onClick={() => onChange([...lignes, ligneVide(tva)])}>
          Ajouter une ligne
        </Bouton>
        {catalogue.length > 0 && (
          <select
            aria-label="Ajouter depuis le catalogue"
            value=""
            onChange={(e) => {
              const p = catalogue.find((x) => x.id === e.target.value);
              if (p) onChange(ajouterProduit(lignes, p, tva));
            }}
          >
            <option value="">+ Depuis le catalogue…</option>
            {catalogue.map((p) => (
              <option key={p.id} value={p.id}>{`${p.nom} · ${formaterEuros(Number(p.prix_ht) || 0)} HT`}</option>
            ))}
          </select>
        )}
      </div>
    </div>
  );
}
