// The database adapter's transactions, on the database the run uses: what the opening sets holds
// for its own transaction only, a failed opening lets nothing of the body run, a read refuses
// writes, and a pooled connection keeps nothing of a transaction, failed or not.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { demarrerServiceDeTest, type ServiceDeTest } from "./outils.ts";

let s: ServiceDeTest;
let proprietaire: string;
beforeAll(async () => {
  s = await demarrerServiceDeTest();
  await s.sql("create table public.essai_transactions (n int)");
  [{ u: proprietaire }] = await s.sql<{ u: string }>("select current_user::text as u");
});
afterAll(async () => {
  await s?.stop();
});

const ouvertureClaims = (sub: string) =>
  `select set_config('role', 'anon', true), set_config('request.jwt.claims', '{"sub": "${sub}"}', true)`;
const SQL_CLAIMS = "select current_user::text as u, current_setting('request.jwt.claims', true) as c";
const ecriture = (n: number) => ({ sql: "insert into public.essai_transactions values ($1)", params: [n] });
const ecrites = async (n: number) =>
  (await s.sql<{ nombre: number }>("select count(*)::int as nombre from public.essai_transactions where n = $1", [n]))[0].nombre;

describe("transactions et lectures", () => {
  it("chacune voit ce que son ouverture a posé, même nombreuses à la fois", async () => {
    const vues = await Promise.all(
      Array.from({ length: 40 }, async (_, i) => {
        const ouverture = ouvertureClaims(`n${i}`);
        if (i % 2) return (await s.base.transaction((q) => q.requete(SQL_CLAIMS), ouverture)).rows[0];
        return (await s.base.lire([{ sql: SQL_CLAIMS }], ouverture))[0].rows[0];
      }),
    );
    expect(vues).toEqual(Array.from({ length: 40 }, (_, i) => ({ u: "anon", c: `{"sub": "n${i}"}` })));
  });

  it("une lecture rend le résultat de chacune de ses instructions, dans l'ordre", async () => {
    const r = await s.base.lire([{ sql: "select $1::int as n", params: [4] }, { sql: "select 'b' as t" }]);
    expect(r.map((x) => x.rows)).toEqual([[{ n: 4 }], [{ t: "b" }]]);
  });

  it.each([
    ["transaction", (ouverture: string) => s.base.transaction((q) => q.requete(ecriture(1).sql, ecriture(1).params), ouverture)],
    ["lecture", (ouverture: string) => s.base.lire([{ sql: "select 1" }, ecriture(1)], ouverture)],
  ])("%s dont l'ouverture est refusée : rien ne s'écrit, et l'erreur est celle de l'ouverture", async (_, essai) => {
    await expect(essai("select 1/0")).rejects.toMatchObject({ code: "22012" });
    expect(await ecrites(1)).toBe(0);
  });

  it("une lecture refuse d'écrire (25006) et n'écrit rien ; l'erreur est celle de la première instruction en échec", async () => {
    await expect(s.base.lire([ecriture(2), { sql: "select 1/0" }])).rejects.toMatchObject({ code: "25006" });
    await expect(s.base.lire([{ sql: "select 1/0" }, ecriture(2)])).rejects.toMatchObject({ code: "22012" });
    expect(await ecrites(2)).toBe(0);
  });

  it("un corps qui échoue après avoir écrit : rien ne reste écrit", async () => {
    const essai = s.base.transaction(async (q) => {
      await q.requete(ecriture(3).sql, ecriture(3).params);
      throw new Error("refus du corps");
    });
    await expect(essai).rejects.toThrow("refus du corps");
    expect(await ecrites(3)).toBe(0);
  });

  it("les connexions gardées ne retiennent rien d'une transaction ou d'une lecture, réussie ou non", async () => {
    const essais: ((ouverture: string) => Promise<unknown>)[] = [
      (ouverture) => s.base.lire([{ sql: SQL_CLAIMS }], ouverture),
      (ouverture) => s.base.lire([{ sql: SQL_CLAIMS }, { sql: "select 1/0" }], ouverture),
      (ouverture) => s.base.transaction((q) => q.requete(SQL_CLAIMS), ouverture),
      (ouverture) => s.base.transaction((q) => q.requete("select 1/0"), ouverture),
      (ouverture) =>
        s.base.transaction(async (q) => {
          await q.requete(SQL_CLAIMS);
          throw new Error("refus du corps");
        }, ouverture),
    ];
    await Promise.allSettled(Array.from({ length: 40 }, (_, i) => essais[i % essais.length](ouvertureClaims(`reste${i}`))));
    const apres = await Promise.all(Array.from({ length: 40 }, () => s.base.requete<{ u: string; c: string | null }>(SQL_CLAIMS)));
    for (const r of apres) expect([r.rows[0].u, r.rows[0].c || null]).toEqual([proprietaire, null]);
  });
});
