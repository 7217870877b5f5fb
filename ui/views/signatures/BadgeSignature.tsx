import { Badge } from "../../kit";
import { badgeSignature, type DemandeSignature } from "./modele";

export function BadgeSignature({ s }: { s: DemandeSignature }) {
  const { texte, ton } = badgeSignature(s);
  return <Badge ton={ton}>{texte}</Badge>;
}
