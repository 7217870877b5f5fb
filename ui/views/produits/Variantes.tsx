// The variants of a saved product, edited in place: each row is saved when one of its fields is left.
import { useState, type KeyboardEvent } from "react";
import { Badge, Bouton, confirmer, formaterEuros, lireNombre, nombreFr, saisieMontant, saisieNombre, texteCompte, toast } from "../../kit";
import { estSuivi, prixTtc } from "./catalogue";
import { ajouterVariante, ecrireVariante, patchVariante, supprimerVariante, type ChampVariante, type EditionsVariante } from "./variantes";
import type { Produit, Variante } from "../../donnees/lignes";
import styles from "./produits.module.css";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

function valeurAffichee(v: Variante, champ: ChampVariante): string {
  const x = v[champ];
  if (x === null || x === undefined) return "";
  if (champ === "prix") return saisieMontant(x);
  return champ === "stock" ? saisieNombre(x) : String(x);
}

export function Variantes({ entrepriseId, produit, variantes }: { entrepriseId: string; produit: Produit; variantes: Variante[] }) {
  const [editions, setEditions] = useState<Record<string, EditionsVariante>>({});
  const somme = variantes.reduce((s, v) => s + lireNombre(v.stock), 0);

  const editer = (id: string, champ: ChampVariante, valeur: string) => setEditions((e) => ({ ...e, [id]: { ...e[id], [champ]: valeur } }));
  const oublier = (id: string) =>
    setEditions((e) => {
      const reste = { ...e };
      delete reste[id];
      return reste;
    });

  async function enregistrer(v: Variante) {
    const enAttente = editions[v.id];
    if (!enAttente) return;
    try {
      const patch = patchVariante(enAttente);
      if (Object.keys(patch).length === 0) return oublier(v.id);
      await ecrireVariante(v.id, patch);
      oublier(v.id);
    } catch (e) {
      toast(message(e));
    }
  }

  async function ajouter() {
    try {
      await ajouterVariante(entrepriseId, produit, variantes.length);
    } catch (e) {
      toast(message(e));
    }
  }

  async function retirer(v: Variante) {
    if (!(await confirmer(`Supprimer la variante « ${v.nom} » ?`))) return;
    try {
      await supprimerVariante(v.id);
    } catch (e) {
      toast(message(e));
    }
  }

  const quitterSurEntree = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") e.currentTarget.blur();
  };
  const champ = (v: Variante, nom: ChampVariante, libelle: string, attributs: { placeholder?: string; inputMode?: "decimal" } = {}) => (
    <td>
      <input
        aria-label={`${libelle} · ${v.nom}`}
        value={editions[v.id]?.[nom] ?? valeurAffichee(v, nom)}
        onChange={(e) => editer(v.id, nom, e.target.value)}
        onBlur={() => void enregistrer(v)}
        onKeyDown={quitterSurEntree}
        {...attributs}
      />
    </td>
  );

  return (
    <section className={styles.variantes}>
      <h3>Variantes</h3>
      <p className="doux">
        {variantes.length > 0
          ? `${texteCompte(variantes.length, "variante")} · stock des variantes : ${nombreFr(somme)}`
          : "Aucune variante"}
      </p>
      {variantes.length === 0 ? (
        <p className="doux">Tailles, couleurs, contenances… chaque variante a sa référence, son code-barres, son prix et son stock.</p>
      ) : (
        <table className={styles.tableVariantes}>
          <thead>
            <tr>
              <th>Variante</th>
              <th>Référence (SKU)</th>
              <th>Code-barres</th>
              <th>Prix TTC</th>
              <th>Stock</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {variantes.map((v) => (
              <tr key={v.id}>
                {champ(v, "nom", "Variante")}
                {champ(v, "sku", "Référence (SKU)")}
                {champ(v, "code_barres", "Code-barres")}
                {champ(v, "prix", "Prix TTC", { placeholder: formaterEuros(prixTtc(produit)), inputMode: "decimal" })}
                {champ(v, "stock", "Stock", { placeholder: "—", inputMode: "decimal" })}
                <td>
                  {estSuivi(v) && lireNombre(v.stock) <= 0 && <Badge ton="rouge">Épuisé</Badge>}
                  <Bouton
                    variante="discret"
                    taille="petit"
                    icone="poubelle"
                    aria-label={`Supprimer la variante ${v.nom}`}
                    onClick={() => void retirer(v)}
                  />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <Bouton icone="plus" onClick={() => void ajouter()}>
        Ajouter une variante
      </Bouton>
    </section>
  );
}
