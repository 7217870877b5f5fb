// Every request of a caller runs in one transaction under the caller's role with the JWT claims
// set, so that the database's own row rules decide what it may read and write.
import type { Identite } from "../http/identite.ts";
import type { Base, Requeteur } from "./adaptateur.ts";

export async function poserRole(q: Requeteur, identite: Identite): Promise<void> {
  await q.requete(
    "select set_config('role', $1::text, true), set_config('request.jwt.claims', $2::text, true), set_config('request.jwt.claim.sub', $3::text, true), set_config('request.jwt.claim.role', $1::text, true)",
    [identite.role, JSON.stringify(identite.claims), String(identite.claims.sub ?? "")],
  );
}

export function enRole<T>(base: Base, identite: Identite, corps: (q: Requeteur) => Promise<T>): Promise<T> {
  return base.transaction(async (q) => {
    await poserRole(q, identite);
    return corps(q);
  });
}
