// An in-memory stand-in for the hosted client, for the unit tests of the boot screens.
import { vi, type Mock } from "vitest";

type Ligne = Record<string, unknown>;
type Rappel = (evenement: string, session: unknown) => void;
type Appel = Mock<(...args: unknown[]) => Promise<unknown>>;

export interface BaseFactice {
  tables: Record<string, Ligne[]>;
  session: { user: { id: string } } | null;
  rpc: Appel;
  connexion: Appel;
  inscription: Appel;
  canaux: string[];
  emettreAuth: (evenement: string, session: unknown) => void;
}

function requete(lignes: Ligne[]) {
  let resultat = [...lignes];
  let unique = false;
  const q = {
    select: () => q,
    eq: (colonne: string, valeur: unknown) => ((resultat = resultat.filter((l) => l[colonne] === valeur)), q),
    in: (colonne: string, valeurs: unknown[]) => ((resultat = resultat.filter((l) => valeurs.includes(l[colonne]))), q),
    order: (colonne: string, o?: { ascending?: boolean }) => {
      resultat.sort((a, b) => String(a[colonne]).localeCompare(String(b[colonne])) * (o?.ascending === false ? -1 : 1));
      return q;
    },
    limit: (n: number) => ((resultat = resultat.slice(0, n)), q),
    single: () => ((unique = true), q),
    then: (ok: (r: unknown) => unknown, ko?: (e: unknown) => unknown) => {
      const reponse = unique
        ? resultat.length === 1 ? { data: resultat[0], error: null } : { data: null, error: { message: "not one row" } }
        : { data: resultat, error: null };
      return Promise.resolve(reponse).then(ok, ko);
    },
  };
  return q;
}

export function creerBaseFactice(): { base: unknown; etat: BaseFactice } {
  const ecouteurs = new Set<Rappel>();
  const etat: BaseFactice = {
    tables: { profils: [], entreprises: [], membres: [], demandes_adhesion: [] },
    session: null,
    rpc: vi.fn<(...args: unknown[]) => Promise<unknown>>(async () => ({ data: null, error: null })),
    connexion: vi.fn<(...args: unknown[]) => Promise<unknown>>(async () => ({ data: { session: null, user: null }, error: { message: "Invalid login credentials" } })),
    inscription: vi.fn<(...args: unknown[]) => Promise<unknown>>(async () => ({ data: { session: null, user: null }, error: null })),
    canaux: [],
    emettreAuth: (evenement, session) => ecouteurs.forEach((f) => f(evenement, session)),
  };
  const base = {
    from: (table: string) => requete(etat.tables[table] ?? []),
    rpc: (...args: unknown[]) => etat.rpc(...args),
    channel: (nom: string) => {
      const canal = { on: () => canal, subscribe: () => (etat.canaux.push(nom), canal), nom };
      return canal;
    },
    removeChannel: async (canal: { nom: string }) => {
      etat.canaux = etat.canaux.filter((n) => n !== canal.nom);
    },
    auth: {
      getSession: async () => ({ data: { session: etat.session }, error: null }),
      onAuthStateChange: (f: Rappel) => {
        ecouteurs.add(f);
        return { data: { subscription: { unsubscribe: () => ecouteurs.delete(f) } } };
      },
      signInWithPassword: (...args: unknown[]) => etat.connexion(...args),
      signUp: (...args: unknown[]) => etat.inscription(...args),
      signOut: async () => {
        etat.session = null;
        etat.emettreAuth("SIGNED_OUT", null);
        return { error: null };
      },
    },
    storage: { from: () => ({ createSignedUrl: async () => ({ data: null, error: { message: "absent" } }) }) },
  };
  return { base, etat };
}
