// The system's mail program for a contact's address.
import { commandesNatives } from "../../donnees";

export async function ouvrirMail(email: string): Promise<void> {
  await commandesNatives.systeme.ouvrirUrl(`mailto:${email}`);
}

/** Opens the mail program; a failure is ignored. */
export function ecrireA(email: string): void {
  ouvrirMail(email).catch(() => {});
}
