// The dialog that records a stock entry, exit or inventory count for one product.
import { useState } from "react";
import { Bouton, Champ, Modale, lireNombre, nombreFr, useAction } from "../../kit";
import { ajouterMouvement } from "./stock";
import type { Article } from "../../donnees/lignes";

export type ModeMouvement = "entree" | "sortie" | "inventaire";

const TITRES: Record<ModeMouvement, string> = { entree: "Entrée", sortie: "Sortie", inventaire: "Inventaire" };
const MOTIFS: Record<ModeMouvement, string> = { entree: "Réception fournisseur", sortie: "Vente en boutique", inventaire: "Inventaire" };

/** The signed change a typed quantity makes in a mode. */
export function ecartMouvement(mode: ModeMouvement, saisie: string, actuel: number): number {
  const q = lireNombre(saisie);
  return mode === "entree" ? q : mode === "sortie" ? -q : q - actuel;
}

export function MouvementStock({
  article,
  mode,
  entrepriseId,
  onFermer,
}: {
  article: Article & { unite?: string | null };
  mode: ModeMouvement;
  entrepriseId: string;
  onFermer: () => void;
}) {
  const [quantite, setQuantite] = useState("");
  const [motif, setMotif] = useState(MOTIFS[mode]);
  const { enCours, agir } = useAction();
  const actuel = lireNombre(article.stock);
  const ecart = ecartMouvement(mode, quantite, actuel);
  const unite = article.unite ?? "";

  async function valider() {
    if (await agir(() => ajouterMouvement(entrepriseId, article.id, ecart, motif), "Stock mis à jour")) onFermer();
  }

  return (
    <Modale
      titre={`${TITRES[mode]} · ${article.nom}`}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={enCours || quantite.trim() === "" || ecart === 0} onClick={() => void valider()}>
            Valider
          </Bouton>
        </>
      }
    >
      <p>
        Stock actuel <strong>{`${nombreFr(actuel)} ${unite}`.trim()}</strong>
      </p>
      <Champ label={mode === "inventaire" ? "Quantité comptée" : "Quantité"}>
        <input inputMode="decimal" value={quantite} onChange={(e) => setQuantite(e.target.value)} />
      </Champ>
      {quantite.trim() !== "" && (
        <p>
          Nouveau stock <strong>{`${nombreFr(actuel + ecart)} ${unite}`.trim()}</strong>
        </p>
      )}
      <Champ label="Motif">
        <input value={motif} onChange={(e) => setMotif(e.target.value)} />
      </Champ>
    </Modale>
  );
}
