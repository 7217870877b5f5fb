// The badges of a contact in the list and on the sheet: origin or type, loyalty, then its tags.
import { Badge } from "../../kit";
import { estFidele, etiquettesDe, libelleType, type AchatsContact } from "./modele";
import { deLaBoutique } from "../partages/contacts";
import type { Contact } from "../../donnees/lignes";
import styles from "./contacts.module.css";

export function BadgesContact({ contact, achats, max }: { contact: Contact; achats: AchatsContact; max: number }) {
  const tags = etiquettesDe(contact);
  const reste = tags.length - max;
  return (
    <span className={styles.badgesContact}>
      {contact.type === "client" ? deLaBoutique(contact) && <Badge ton="vert">Boutique</Badge> : <Badge>{libelleType(contact.type)}</Badge>}
      {estFidele(achats) && <Badge ton="orange">Fidèle</Badge>}
      {tags.slice(0, max).map((t) => (
        <Badge key={t}>{t}</Badge>
      ))}
      {reste > 0 && <Badge>+{reste}</Badge>}
    </span>
  );
}
