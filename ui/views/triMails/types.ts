// The records of the mail sorting: an appointment found in a message, the context of one mailbox's
// sorting and the counters of a pass (a journal entry is a row of the data layer's `lignes.ts`).
import type { CompteBranche } from "../../donnees/typesNatifs";
import type { EntreeTri } from "../../donnees/lignes";

export interface RdvTrouve {
  debut: Date;
  fin: Date | null;
  journee: boolean;
  titre: string;
  lieu: string;
  methode: "ics" | "json-ld" | "texte";
  annule: boolean;
  confirme: boolean;
  demande: boolean;
  voyage: boolean;
  ics_uid?: string;
  sequence?: number;
}

export interface ContactTri {
  id: string;
  nom: string | null;
  societe: string | null;
  email: string | null;
  type: string | null;
}

export interface ReglagesTri {
  agenda: boolean;
  factures: boolean;
}

export interface ContexteTri {
  e: string;
  moi: string | null;
  boite: CompteBranche;
  contacts: ContactTri[];
  delai: number;
  categorie: string;
  reglages: ReglagesTri;
}

/** What became of the message being sorted. */
export interface EtatMessage {
  /** The first failure's text, or null. */
  erreur: string | null;
  /** Another pass is filing one of its things: it is read again later. */
  attente: boolean;
  /** The journal entries this message opened in this pass. */
  entrees: string[];
}

export interface CompteursTri {
  rdv: number;
  factures: number;
  annulations: number;
  dernier: Pick<EntreeTri, "type" | "resume"> | null;
  /** The lowest UID of the batch that must be read again, or null. */
  echec: number | null;
  message: EtatMessage;
}

export const etatMessageVide = (): EtatMessage => ({ erreur: null, attente: false, entrees: [] });

export const compteursVides = (): CompteursTri => ({
  rdv: 0,
  factures: 0,
  annulations: 0,
  dernier: null,
  echec: null,
  message: etatMessageVide(),
});
