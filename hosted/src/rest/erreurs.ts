// Errors of the REST layer in the hosted service's body shape {code, details, hint, message}, and the
// HTTP status that the hosted service gives each database error code.

export interface CorpsErreur {
  code: string;
  details: string | unknown[] | null;
  hint: string | null;
  message: string;
}

export class ErreurRest extends Error {
  constructor(
    readonly statut: number,
    readonly corps: CorpsErreur,
    /** The request named something the schema cache may not know yet: reload it and try again. */
    readonly manqueCache = false,
  ) {
    super(corps.message);
  }
}

interface Genre {
  statut: number;
  code: string;
  /** The error can come from a schema cache older than the database. */
  cache?: true;
}

/** The errors the REST layer raises itself, by name. */
const ERREURS = {
  syntaxe: { statut: 400, code: "PGRST100" },
  methodeFonction: { statut: 405, code: "PGRST101" },
  jsonInvalide: { statut: 400, code: "PGRST102" },
  sansCleConflit: { statut: 400, code: "PGRST103" },
  schemaNonExpose: { statut: 406, code: "PGRST106" },
  pasUnObjet: { statut: 406, code: "PGRST116" },
  methode: { statut: 405, code: "PGRST117" },
  etalement: { statut: 400, code: "PGRST119" },
  tropDeLignes: { statut: 400, code: "PGRST124" },
  chemin: { statut: 404, code: "PGRST125" },
  relationInconnue: { statut: 400, code: "PGRST200", cache: true },
  relationAmbigue: { statut: 300, code: "PGRST201" },
  fonctionInconnue: { statut: 404, code: "PGRST202", cache: true },
  colonneInconnueEcrite: { statut: 400, code: "PGRST204", cache: true },
  tableInconnue: { statut: 404, code: "PGRST205", cache: true },
  colonneInconnue: { statut: 400, code: "42703", cache: true },
} satisfies Record<string, Genre>;

export type NomErreur = keyof typeof ERREURS;

export function erreurRest(
  nom: NomErreur,
  message: string,
  details: CorpsErreur["details"] = null,
  hint: string | null = null,
): ErreurRest {
  const genre: Genre = ERREURS[nom];
  return new ErreurRest(genre.statut, { code: genre.code, details, hint, message }, genre.cache ?? false);
}

export const erreurSyntaxe = (message: string, details: string | null = null) => erreurRest("syntaxe", message, details);

interface ErreurBase {
  code?: string;
  message?: string;
  detail?: string;
  hint?: string;
}

function statutPour(code: string, anonyme: boolean): number {
  if (code === "42501") return anonyme ? 401 : 403;
  if (code === "23505" || code === "23503" || code === "40001" || code === "40P01") return 409;
  if (code === "25006") return 405;
  if (code === "42883" || code === "42P01") return 404;
  if (code === "P0001" || code.startsWith("22") || code.startsWith("23") || code.startsWith("42")) return 400;
  if (code === "53400" || code === "54000") return 500;
  if (code.startsWith("PT") && /^PT\d{3}$/.test(code)) return Number(code.slice(2));
  return 400;
}

/** An error raised by the database, as the hosted service answers it. */
export function depuisErreurBase(e: unknown, anonyme: boolean): ErreurRest {
  if (e instanceof ErreurRest) return e;
  const b = e as ErreurBase;
  if (typeof b?.code === "string" && /^[0-9A-Z]{5}$/.test(b.code)) {
    return new ErreurRest(statutPour(b.code, anonyme), {
      code: b.code,
      details: b.detail ?? null,
      hint: b.hint ?? null,
      message: b.message ?? "",
    });
  }
  return new ErreurRest(500, { code: "PGRST000", details: null, hint: null, message: e instanceof Error ? e.message : String(e) });
}
