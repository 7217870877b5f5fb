// A mailbox folder played behind the fake bridge's `mail_tri_lot`, under the command's contract:
// the messages after the cursor (or all of them without one), oldest first, at most 100 a batch,
// with UIDVALIDITY, UIDNEXT and how many are left; `illisibles` are messages that do not parse,
// answered apart with their reason. `couper` makes the next calls fail as a dropped connection does.
import type { LotTri, MailTri } from "../donnees/typesNatifs";
import type { Appel } from "./pontFactice";

export interface Illisible {
  uid: number;
  erreur: string;
}

export interface DossierTriFactice {
  mails: MailTri[];
  illisibles: Illisible[];
  uidValidity: number;
  /** Calls still answered before the connection drops; null: never drops. */
  couperApres: number | null;
  repondre: (appel: Appel) => LotTri;
}

export function dossierTriFactice(mails: MailTri[], uidValidity = 7): DossierTriFactice {
  const dossier: DossierTriFactice = {
    mails,
    illisibles: [],
    uidValidity,
    couperApres: null,
    repondre: (appel) => {
      if (dossier.couperApres !== null) {
        if (dossier.couperApres <= 0) throw "Connexion IMAP perdue : le serveur a fermé la connexion.";
        dossier.couperApres -= 1;
      }
      const { depuisUid, max } = appel.args as { depuisUid: number | null; max: number };
      const tous: (MailTri | Illisible)[] = [...dossier.mails, ...dossier.illisibles];
      const trouves = tous.filter((m) => depuisUid === null || m.uid > depuisUid).sort((a, b) => a.uid - b.uid);
      const m = max === 0 ? 1 : Math.min(max, 100);
      const suivant = Math.max(0, ...tous.map((x) => x.uid)) + 1;
      const lot = trouves.slice(0, m);
      return {
        uid_validity: dossier.uidValidity,
        uid_suivant: suivant,
        mails: lot.filter((x): x is MailTri => !("erreur" in x)),
        illisibles: lot.filter((x): x is Illisible => "erreur" in x),
        reste: Math.max(0, trouves.length - m),
      };
    },
  };
  return dossier;
}

export function mailTri(uid: number, champs: Partial<MailTri> = {}): MailTri {
  return {
    uid,
    message_id: `m${uid}@essai`,
    de_nom: "",
    de: "client@exemple.fr",
    objet: `Message ${uid}`,
    date: "2025-03-01T09:00:00+01:00",
    texte: "",
    json_ld: [],
    calendriers: [],
    pieces: [],
    trop_gros: false,
    ...champs,
  };
}

export function invitation(uid: string, debut: string, plus: string[] = [], entete: string[] = []): string {
  return [
    "BEGIN:VCALENDAR",
    "VERSION:2.0",
    ...entete,
    "BEGIN:VEVENT",
    `UID:${uid}`,
    `DTSTART:${debut}`,
    "SUMMARY:Coupe et couleur",
    ...plus,
    "END:VEVENT",
    "END:VCALENDAR",
  ].join("\r\n");
}
