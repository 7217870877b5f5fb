// What an open document is read with, for itself alone rather than from the firm's whole list: the
// document it comes from, those that come from it and the others that come from its origin (a
// credit note's sisters count against the same invoice), and its reminders.
import type { Relance } from "../../../donnees";
import { useLignes } from "../../../donnees/useLignes";
import type { DocumentVente } from "../../../ventes/documents";

/** The service's condition for the documents tied to `d`, or null when it has none yet. */
export function conditionFamille({ id, liee_a }: Pick<DocumentVente, "id" | "liee_a">): string | null {
  const conditions = [id && `liee_a.eq.${id}`, liee_a && `id.eq.${liee_a}`, liee_a && `liee_a.eq.${liee_a}`].filter(Boolean);
  return conditions.length ? conditions.join(",") : null;
}

export function useFamilleDocument(entrepriseId: string | null | undefined, d: Pick<DocumentVente, "id" | "liee_a">) {
  const condition = conditionFamille(d);
  const { lignes: documents, charge } = useLignes<DocumentVente>("factures", condition ? entrepriseId : null, {
    filtre: (q) => q.or(condition),
    cle: condition ?? "",
    ordre: "date_emission",
    desc: true,
  });
  const { lignes: relances } = useLignes<Relance>("relances", d.id ? entrepriseId : null, {
    filtre: (q) => q.eq("facture_id", d.id),
    cle: d.id ?? "",
    ordre: "created_at",
    desc: true,
  });
  // a document with none tied to it has its whole family at once
  return { documents, relances, charge: charge || condition === null };
}
