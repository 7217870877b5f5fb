// The firm never loses its last admin, even when its two admins leave at the same moment: two
// sessions of their own, the second leaving while the first has not committed yet. Only on
// PostgreSQL (the embedded database has one connection).
import { test } from "node:test";
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { litteral } from "./base-essai.mjs";
import { session } from "./session-psql.mjs";

const quitter = (utilisateur, entreprise) =>
  `select essai.executer(${litteral(JSON.stringify({ sub: utilisateur, role: "authenticated" }))}, 'authenticated', ` +
  `${litteral(`select public.quitter_entreprise('${entreprise}') as fait`)});`;

test(
  "two admins leaving at once: one of them stays admin",
  { skip: process.env.VESTRIO_ESSAI_PGLITE ? "one connection only" : false },
  async () => {
    const entreprise = randomUUID();
    const [a, b] = [randomUUID(), randomUUID()];
    const proprietaire = session();
    await proprietaire.envoyer(
      `
    insert into auth.users (id, email) values ('${a}', 'a-${a}@essai'), ('${b}', 'b-${b}@essai');
    insert into public.entreprises (id, nom, slug) values ('${entreprise}', 'Deux admins', 'essai-${entreprise.slice(0, 8)}');
    insert into public.membres (entreprise_id, user_id, role) values ('${entreprise}', '${a}', 'admin'), ` +
        `('${entreprise}', '${b}', 'admin');`,
    );
    const premiere = session();
    const seconde = session();
    try {
      const r1 = await premiere.envoyer(`begin; ${quitter(a, entreprise)}`);
      let secondeFinie = false;
      const finSeconde = seconde.envoyer(`begin; ${quitter(b, entreprise)} commit;`).then((r) => {
        secondeFinie = true;
        return r;
      });
      // The second leaves while the first is still open: it either ends or waits for the first's lock.
      for (;;) {
        if (secondeFinie) break;
        const attend = await proprietaire.envoyer("select count(*) from pg_locks where not granted;");
        if (attend !== "0") break;
      }
      await premiere.envoyer("commit;");
      const r2 = await finSeconde;
      const resultats = [JSON.parse(r1), JSON.parse(r2.split("\n")[0])];
      assert.ok(!resultats[0].erreur, JSON.stringify(resultats));
      assert.match(resultats[1].erreur ?? "", /admin/, JSON.stringify(resultats));
      const admins = await proprietaire.envoyer(
        `select count(*) from public.membres where entreprise_id = '${entreprise}' and role = 'admin';`,
      );
      assert.equal(admins, "1");
    } finally {
      await proprietaire.envoyer(
        `delete from public.entreprises where id = '${entreprise}'; delete from auth.users where id in ('${a}', '${b}');`,
      );
      for (const s of [premiere, seconde, proprietaire]) s.fermer();
    }
  },
);
