// Errors of the REST layer in the hosted service's body shape {code, details, hint, message}, and the
// HTTP status that the hosted service gives each database error code.

export interface CorpsErreur {
  code: string;
  details: string | null;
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

export function erreurRest(statut: number, code: string, message: string, details: string | null = null, hint: string | null = null, manqueCache = false): ErreurRest {
  return new ErreurRest(statut, { code, details, hint, message }, manqueCache);
}

export const erreurSyntaxe = (message: string, details: string | null = null) => erreurRest(400, "PGRST100", message, details);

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
    return erreurRest(statutPour(b.code, anonyme), b.code, b.message ?? "", b.detail ?? null, b.hint ?? null);
  }
  return erreurRest(500, "PGRST000", e instanceof Error ? e.message : String(e));
}
