// The status pill of a sales document.
import { Badge } from "../kit/cadres";
import { STATUTS_DOC, statutEffectif, type DocumentVente, type StatutDoc } from "./documents";

export function libelleStatut(f: Pick<DocumentVente, "type" | "statut" | "echeance">, facture = false) {
  if (f.type === "avoir") {
    if (f.statut === "brouillon") return { label: "Brouillon", ton: undefined };
    if (f.statut === "annulee") return { label: "Annulé", ton: undefined };
    return { label: "Émis", ton: "violet" as const };
  }
  if (facture && f.type === "devis" && f.statut === "accepte") return { label: "Facturé", ton: "violet" as const };
  const statut = statutEffectif(f);
  const entree = STATUTS_DOC[statut as StatutDoc] ?? STATUTS_DOC.brouillon;
  if (f.type === "devis" && statut === "envoyee") return { label: "Envoyé", ton: entree.ton };
  return { label: entree.label, ton: entree.ton };
}

export function BadgeStatut({ f, facture = false }: { f: Pick<DocumentVente, "type" | "statut" | "echeance">; facture?: boolean }) {
  const { label, ton } = libelleStatut(f, facture);
  return <Badge ton={ton}>{label}</Badge>;
}
