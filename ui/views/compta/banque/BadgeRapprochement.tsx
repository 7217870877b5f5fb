// The pill of a movement's reconciliation: green when linked, plain when ignored, orange when to do.
import { Badge } from "../../../kit";
import type { MouvementBanque } from "../../../ventes/depenses";
import { aRapprocher } from "./rapprochement";

const LONGUEUR_MAX = 30;

/** A pill's text, cut to 29 characters and "…" beyond 30. */
export const texteCourt = (t: string) => (t.length > LONGUEUR_MAX ? `${t.slice(0, LONGUEUR_MAX - 1)}…` : t);

export function BadgeRapprochement({ m, b }: { m: MouvementBanque; b: { etiquette: (m: MouvementBanque) => string } }) {
  const texte = b.etiquette(m);
  const ton = m.facture_id || m.depense_id ? "vert" : aRapprocher(m) ? "orange" : undefined;
  return (
    <span title={texte.length > LONGUEUR_MAX ? texte : undefined}>
      <Badge ton={ton}>{texteCourt(texte)}</Badge>
    </span>
  );
}
