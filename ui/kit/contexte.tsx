// The application context every page reads: session, firm, members, navigation and intentions.
import { createContext, useContext, useEffect, useRef, useCallback } from "react";
import type { Session } from "@supabase/supabase-js";
import type { StatutMoteur } from "../donnees/typesNatifs";
import type { AvecTheme } from "./theme";

export interface Profil {
  id?: string;
  nom: string;
  email: string;
  couleur: string;
}

export interface Entreprise extends AvecTheme {
  id: string;
  nom: string;
  slug: string;
  [champ: string]: unknown;
}

export interface Membre {
  user_id: string;
  role: "admin" | "membre";
  droits: string[] | null;
  profils: Profil | null;
  [champ: string]: unknown;
}

export interface Intention {
  quoi: string;
  donnees: unknown;
  n: number;
}

export interface Contexte {
  session: Session | null;
  profil: Profil | null;
  entreprise: Entreprise | null;
  entreprises: Entreprise[];
  membres: Membre[];
  admin: boolean;
  claude: StatutMoteur | null;
  setClaude: (statut: StatutMoteur) => void;
  changerEntreprise: () => void;
  rechargerEntreprises: () => Promise<void> | void;
  deconnexion: () => Promise<void> | void;
  aller: (page: string, param?: string | null, nouvelOnglet?: boolean) => void;
  creer: (quoi: string, donnees?: unknown) => void;
  intention: Intention | null;
  applis: unknown[];
  ouvrirAppli: (id: string) => void;
  badges: Record<string, number>;
  /** Whether the member may see a page of the open firm (its module and rights). */
  voit: (page: string) => boolean;
}

const rien = () => {};

export const CONTEXTE_VIDE: Contexte = {
  session: null,
  profil: null,
  entreprise: null,
  entreprises: [],
  membres: [],
  admin: false,
  claude: null,
  setClaude: rien,
  changerEntreprise: rien,
  rechargerEntreprises: rien,
  deconnexion: rien,
  aller: rien,
  creer: rien,
  intention: null,
  applis: [],
  ouvrirAppli: rien,
  badges: {},
  voit: () => true,
};

export const ContexteApp = createContext<Contexte>(CONTEXTE_VIDE);

export function useContexte(): Contexte {
  return useContext(ContexteApp);
}

/** A function from a user id to that member's name (empty when not a member of the firm). */
export function useNomMembre(): (userId: string | null | undefined) => string {
  const { membres } = useContexte();
  return useCallback((userId) => membres.find((m) => m.user_id === userId)?.profils?.nom ?? "", [membres]);
}

/** The number of the last intention handled, shared by the whole interface. */
let derniereIntention = 0;

/** Calls `traiter` once for each new intention of kind `quoi`. */
export function useIntention(quoi: string, traiter: (donnees: unknown) => void): void {
  const { intention } = useContexte();
  const traiterRef = useRef(traiter);
  useEffect(() => {
    traiterRef.current = traiter;
  });
  useEffect(() => {
    if (!intention || intention.quoi !== quoi || intention.n <= derniereIntention) return;
    derniereIntention = intention.n;
    traiterRef.current(intention.donnees);
  }, [intention, quoi]);
}
