// The records of the mail sorting: an appointment found in a message, the context of one mailbox's
// sorting, the counters of a pass and a journal entry as the hosted service keeps it.
import type { CompteBranche } from "../../donnees/typesNatifs";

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

export type TypeTri = "rdv" | "facture" | "annulation";
export type StatutTri = "en_cours" | "fait" | "deja" | "erreur" | "annule";

export interface EntreeTri {
  id: string;
  entreprise_id: string;
  cle: string;
  type: TypeTri;
  statut: StatutTri;
  methode: string | null;
  boite: string;
  dossier: string;
  uid: number | null;
  message_id: string;
  objet: string;
  expediteur: string;
  recu_le: string | null;
  evenement_id: string | null;
  facture_id: string | null;
  resume: string | null;
  erreur: string | null;
  details: Record<string, unknown>;
  repris_le: string;
  created_at: string;
}

export interface CompteursTri {
  rdv: number;
  factures: number;
  annulations: number;
  dernier: Pick<EntreeTri, "type" | "resume"> | null;
  /** The lowest UID of the batch whose handling failed and must be tried again, or null. */
  echec: number | null;
}

export const compteursVides = (): CompteursTri => ({ rdv: 0, factures: 0, annulations: 0, dernier: null, echec: null });
