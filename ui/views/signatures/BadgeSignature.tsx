import { Badge } from "../../kit";
import { badgeSignature } from "./modele";
import type { DemandeSignature } from "../../donnees/lignes";

export function BadgeSignature({ s }: { s: DemandeSignature }) {
  const { texte, ton } = badgeSignature(s);
  return <Badge ton={ton}>{texte}</Badge>;
}
