import { describe, expect, test } from "vitest";
import { typeBoite } from "./typeBoite";

describe("typeBoite", () => {
  test.each([
    ["camille@gmail.com", "imap.gmail.com", "mail_gmail"],
    ["Camille@GoogleMail.com", "mail.example.fr", "mail_gmail"],
    ["contact@atelier.fr", "imap.gmail.com", "mail_gmail"],
    ["paul@hotmail.fr", "outlook.office365.com", "mail_outlook"],
    ["paul@live.com", "imap-mail.outlook.com", "mail_outlook"],
    ["bureau@atelier.fr", "outlook.office365.com", "mail_outlook"],
    ["lea@icloud.com", "imap.mail.me.com", "mail_icloud"],
    ["lea@me.com", "imap.mail.me.com", "mail_icloud"],
    ["bonjour@atelier.fr", "imap.mail.me.com", "mail_icloud"],
    ["contact@atelier.fr", "ssl0.ovh.net", "mail_imap"],
    ["contact@notgmail.com", "mail.notgmail.com", "mail_imap"],
    ["contact@orange.fr", "imap.orange.fr", "mail_imap"],
  ])("%s on %s is %s", (email, imap_hote, attendu) => {
    expect(typeBoite({ email, imap_hote })).toBe(attendu);
  });
});
