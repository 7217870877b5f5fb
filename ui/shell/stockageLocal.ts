// The keys the boot screens keep in local storage.
import { lireStockage } from "../plateforme/stockageLocal";

export const CLE_DERNIERE_ENTREPRISE = "brenmoor-derniere-entreprise";
export const CLE_PRESENTATION_VUE = "vestrio-presentation-vue";

export function presentationVue(): boolean {
  return lireStockage(CLE_PRESENTATION_VUE, "1") === "1";
}
