// Whether a contact came from the shop, as the customers page and the mails both tell.
import type { Contact } from "../../donnees/lignes";

export const deLaBoutique = (c: Pick<Contact, "source">) => c.source === "shopify";
