// A stand-in for the hosted client in component tests. Reads answer the fixture rows of their table
// (equality and "in" conditions, orders, range and limit applied, an exact count when asked; a
// condition on a column that a fixture row lacks is ignored), or wait for the promise put under
// `enAttente`; a read's address names its table and every call made on it; database functions answer
// through `repondre` and are recorded (edge functions too, named "fonctions/<name>" with their body);
// writes are recorded, and an update also changes the matching
// fixture rows, unless `sansEffet` says the row rules leave it without effect (it then answers no
// row); the authentication keeps its session in memory.
import { vi, type Mock } from "vitest";

type Ligne = Record<string, unknown>;
type Rappel = (evenement: string, session: unknown) => void;
type Appel = Mock<(...args: unknown[]) => Promise<unknown>>;

export interface Ecriture {
  table: string;
  operation: "upsert" | "insert" | "update" | "delete";
  valeurs?: unknown;
  options?: unknown;
}

export type Reponse = { data: unknown; error: { message: string } | null; count?: number };

export interface BaseFactice {
  tables: Record<string, Ligne[]>;
  /** Reads of these tables wait for their promise (which then gives the rows). */
  enAttente: Record<string, Promise<unknown[]>>;
  ecritures: Ecriture[];
  /** Writes the row rules let through without effect: they change and answer no row. */
  sansEffet: (e: Ecriture) => boolean;
  appels: { fonction: string; args: unknown }[];
  /** How database functions answer (by default: no data, no error). */
  repondre: (f: (fonction: string, args: unknown) => Reponse) => void;
  rpc: Appel;
  session: { user: { id: string } } | null;
  connexion: Appel;
  inscription: Appel;
  canaux: string[];
  emettreAuth: (evenement: string, session: unknown) => void;
}

const SANS_EFFET = ["neq", "gt", "gte", "lt", "lte", "is", "not", "or", "like", "ilike", "match", "filter", "contains"];

function requete(etat: BaseFactice, table: string) {
  const conditions: ((l: Ligne) => boolean)[] = [];
  const ordres: { colonne: string; croissant: boolean }[] = [];
  let depuis = 0;
  let limite = Infinity;
  let compte = false;
  let tete = false;
  let unique = false;
  const appels: string[] = [];
  let ecriture: Ecriture | null = null;
  const garde = (colonne: string, test: (v: unknown) => boolean) => (l: Ligne) => !(colonne in l) || test(l[colonne]);

  async function repondre(): Promise<Reponse> {
    const source = (await (etat.enAttente[table] ?? etat.tables[table] ?? [])) as Ligne[];
    let lignes = source.filter((l) => conditions.every((c) => c(l)));
    if (ecriture && ecriture.operation !== "update") return { data: null, error: null };
    if (ecriture && etat.sansEffet(ecriture)) return { data: [], error: null };
    if (ecriture) lignes.forEach((l) => Object.assign(l, ecriture!.valeurs));
    const comparer = (a: Ligne, b: Ligne) => {
      for (const { colonne, croissant } of ordres) {
        const ecart = String(a[colonne]).localeCompare(String(b[colonne])) * (croissant ? 1 : -1);
        if (ecart !== 0) return ecart;
      }
      return 0;
    };
    const nombre = lignes.length;
    lignes = [...lignes].sort(comparer).slice(depuis, depuis + limite);
    if (compte) return { data: tete ? null : lignes, error: null, count: nombre };
    if (!unique) return { data: lignes, error: null };
    return lignes.length === 1 ? { data: lignes[0], error: null } : { data: null, error: { message: "not one row" } };
  }

  const q: Record<string, unknown> = {
    select: (_colonnes?: string, o?: { count?: string; head?: boolean }) => ((compte = o?.count === "exact"), (tete = o?.head === true), q),
    eq: (colonne: string, valeur: unknown) => (conditions.push(garde(colonne, (v) => v === valeur)), q),
    in: (colonne: string, valeurs: unknown[]) => (conditions.push(garde(colonne, (v) => valeurs.includes(v))), q),
    order: (colonne: string, o?: { ascending?: boolean }) => (ordres.push({ colonne, croissant: o?.ascending !== false }), q),
    limit: (n: number) => ((limite = n), q),
    range: (de: number, a: number) => ((depuis = de), (limite = a - de + 1), q),
    single: () => ((unique = true), q),
    maybeSingle: () => ((unique = true), q),
    then: (ok: (r: Reponse) => unknown, ko?: (e: unknown) => unknown) => repondre().then(ok, ko),
  };
  for (const m of SANS_EFFET) q[m] = () => q;
  for (const [nom, methode] of Object.entries(q)) {
    if (nom === "then" || typeof methode !== "function") continue;
    q[nom] = (...args: unknown[]) => (appels.push(`${nom}(${JSON.stringify(args)})`), (methode as (...a: unknown[]) => unknown)(...args));
  }
  Object.defineProperty(q, "url", { get: () => `faux:${table}?${appels.join("&")}` });
  for (const operation of ["upsert", "insert", "update", "delete"] as const) {
    q[operation] = (valeurs?: unknown, options?: unknown) => {
      ecriture = { table, operation, valeurs, options };
      etat.ecritures.push(ecriture);
      return q;
    };
  }
  return q;
}

export function creerBaseFactice(): { base: unknown; etat: BaseFactice } {
  const ecouteurs = new Set<Rappel>();
  let repondreRpc: (fonction: string, args: unknown) => Reponse = () => ({ data: null, error: null });
  const etat: BaseFactice = {
    tables: { profils: [], entreprises: [], membres: [], demandes_adhesion: [] },
    enAttente: {},
    ecritures: [],
    sansEffet: () => false,
    appels: [],
    repondre: (f) => {
      repondreRpc = f;
    },
    rpc: vi.fn<(...args: unknown[]) => Promise<unknown>>(async (fonction, args) => {
      etat.appels.push({ fonction: fonction as string, args });
      return repondreRpc(fonction as string, args);
    }),
    session: null,
    connexion: vi.fn<(...args: unknown[]) => Promise<unknown>>(async () => ({
      data: { session: null, user: null },
      error: { message: "Invalid login credentials" },
    })),
    inscription: vi.fn<(...args: unknown[]) => Promise<unknown>>(async () => ({ data: { session: null, user: null }, error: null })),
    canaux: [],
    emettreAuth: (evenement, session) => ecouteurs.forEach((f) => f(evenement, session)),
  };
  const base = {
    from: (table: string) => requete(etat, table),
    rpc: (...args: unknown[]) => etat.rpc(...args),
    functions: { invoke: (nom: string, options?: { body?: unknown }) => etat.rpc(`fonctions/${nom}`, options?.body) },
    channel: (nom: string) => {
      const canal = { on: () => canal, subscribe: () => (etat.canaux.push(nom), canal), nom };
      return canal;
    },
    removeChannel: async (canal: { nom: string }) => {
      etat.canaux = etat.canaux.filter((n) => n !== canal.nom);
      return "ok";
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
