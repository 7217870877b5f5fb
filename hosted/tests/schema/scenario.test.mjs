import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario } from "./base-essai.mjs";

test("a scenario runs each step as its caller and goes on after a refusal", async () => {
  const [moi, refus, anonyme] = await scenario([
    { qui: "camille", sql: "select auth.uid() as id, current_user as role" },
    { qui: "lucas", sql: "insert into public.ventes (entreprise_id, source) values (gen_random_uuid(), 'x') returning id" },
    { qui: "anon", sql: "select current_user as role" },
  ]);
  assert.deepEqual(moi.lignes, [{ id: "a1000000-0000-4000-8000-000000000001", role: "authenticated" }]);
  assert.equal(refus.code, "42501");
  assert.deepEqual(anonyme.lignes, [{ role: "anon" }]);
});
