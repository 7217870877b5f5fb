// The catalogue kind of a connected mailbox, read from its address and its IMAP host.
import type { Compte } from "../../donnees/typesNatifs";

type TypeBoite = "mail_gmail" | "mail_outlook" | "mail_icloud" | "mail_imap";

// Each provider's public mail domains and its own servers; a word matches at a domain's start or
// after a dot or an at sign, so "gmail.com" matches "imap.gmail.com" and "x@gmail.com" but not "notgmail.com".
const DOMAINES: [TypeBoite, string[]][] = [
  ["mail_gmail", ["gmail.com", "googlemail.com", "google.com"]],
  [
    "mail_outlook",
    ["outlook.com", "outlook.fr", "hotmail.com", "hotmail.fr", "live.com", "live.fr", "msn.com", "office365.com", "microsoft.com"],
  ],
  ["mail_icloud", ["icloud.com", "me.com", "mac.com"]],
];

const contient = (texte: string, domaine: string) => new RegExp(`(^|[\\s.@])${domaine.replace(/\./g, "\\.")}($|\\s)`).test(texte);

export function typeBoite(boite: Pick<Compte, "email" | "imap_hote">): TypeBoite {
  const texte = `${boite.email} ${boite.imap_hote}`.toLowerCase();
  return DOMAINES.find(([, domaines]) => domaines.some((d) => contient(texte, d)))?.[0] ?? "mail_imap";
}
