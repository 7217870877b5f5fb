// Every request of a caller runs in one transaction under the caller's role with the JWT claims
// set, so that the database's own row rules decide what it may read and write.
import pg from "pg";
import type { Identite } from "../http/identite.ts";
import type { Base, Instruction, Requeteur, Resultat } from "./adaptateur.ts";

/** A text as an SQL literal, escaped as the driver escapes it; a NUL byte has no SQL form. */
function litteralSql(texte: string): string {
  if (texte.includes("\0")) throw new Error("Valeur de claim invalide");
  return pg.escapeLiteral(texte);
}

/**
 * The statement that sets the role and the claims for the transaction. It carries its values as
 * literals, without parameters, so that it goes to the database with the transaction's opening.
 */
export function sqlRole(identite: Identite): string {
  const role = litteralSql(identite.role);
  const claims = litteralSql(JSON.stringify(identite.claims));
  const sub = litteralSql(String(identite.claims.sub ?? ""));
  return (
    `select set_config('role', ${role}, true), set_config('request.jwt.claims', ${claims}, true), ` +
    `set_config('request.jwt.claim.sub', ${sub}, true), set_config('request.jwt.claim.role', ${role}, true)`
  );
}

export function enRole<T>(base: Base, identite: Identite, corps: (q: Requeteur) => Promise<T>): Promise<T> {
  return base.transaction(corps, sqlRole(identite));
}

/** Statements that only read, in one read-only transaction as the caller. */
export function enLecture(base: Base, identite: Identite, instructions: Instruction[]): Promise<Resultat<Record<string, unknown>>[]> {
  return base.lire(instructions, sqlRole(identite));
}
