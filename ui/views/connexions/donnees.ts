// The firm's connections to outside services: its `connexions` rows (written by the hosted
// `connexions` function only) and the calls to that function.
import { appelFonction, useLignes, useNombre, type Connexion } from "../../donnees";
import { useContexte } from "../../kit/contexte";

/**
 * Calls the hosted `connexions` function for the open firm's `entreprise`; throws the function's
 * French message when it refuses or fails.
 */
export function appelConnexions<T = Record<string, unknown>>(corps: {
  action: string;
  entreprise: string;
  [cle: string]: unknown;
}): Promise<T> {
  return appelFonction<T>("connexions", corps);
}

/** The open firm's connections, kept live by the change feed. */
export function useConnexions() {
  const { entreprise } = useContexte();
  return useLignes<Connexion>("connexions", entreprise?.id, { colonnes: "id, type, etat, compte, derniere_synchro, erreur, avec_cle" });
}

/** True when the shop is connected by its link only: no sale of the shop has arrived yet. */
export function useShopifySansCle(): boolean {
  const { entreprise } = useContexte();
  const { lignes, charge } = useConnexions();
  const branchee = lignes.some((c) => c.type === "shopify" && c.etat === "connecte");
  const ventes = useNombre("ventes", branchee ? entreprise?.id : null, { filtre: (q) => q.eq("source", "shopify"), cle: "shopify" });
  return branchee && charge && ventes.charge && ventes.nombre === 0;
}
