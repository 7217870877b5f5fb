// Through the real client: changing one's address to an address a firm invited never makes the
// account a member; with confirmation on, the new address takes effect only once confirmed.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { demarrerServiceDeTest, type ServiceDeTest } from "../outils.ts";
import { PELVARIN, MOT_DE_PASSE_GRAINE } from "../service-graine.ts";

const dossier = (nom: string) => new URL(`../../${nom}/`, import.meta.url).pathname;

const services: Record<"avec" | "sans", ServiceDeTest | undefined> = { avec: undefined, sans: undefined };
beforeAll(async () => {
  const options = { schema: dossier("schema"), graines: dossier("graines") };
  [services.avec, services.sans] = await Promise.all([
    demarrerServiceDeTest({ ...options, confirmationEmail: true }),
    demarrerServiceDeTest(options),
  ]);
}, 240_000);
afterAll(async () => {
  await Promise.all([services.avec?.stop(), services.sans?.stop()]);
});

async function compte(s: ServiceDeTest, id: string) {
  const [u] = await s.sql<{ email: string; confirmee: boolean; membre: boolean }>(
    `select u.email, u.email_confirmed_at is not null as confirmee,
            exists (select 1 from public.membres m where m.user_id = u.id and m.entreprise_id = $2) as membre
       from auth.users u where u.id = $1`,
    [id, PELVARIN],
  );
  return u;
}

describe("a change of address to an invited one", () => {
  it("with confirmation on: the old address stays until the new one is confirmed, and nothing is joined", async () => {
    const s = services.avec!;
    const camille = await s.clientConnecte("camille@pelvarin.test", MOT_DE_PASSE_GRAINE);
    expect((await camille.rpc("inviter", { e: PELVARIN, adresse: "associee@pelvarin.test", r: "admin" })).data).toBe("invitation");
    const intrus = await s.creerUtilisateur({ email: "intrus@exemple.test" });
    const client = await s.clientConnecte(intrus.email, intrus.motDePasse);

    const { data, error } = await client.auth.updateUser({ email: "associee@pelvarin.test" });
    expect(error).toBeNull();
    expect(data.user).toMatchObject({ email: "intrus@exemple.test", new_email: "associee@pelvarin.test" });
    expect(await compte(s, intrus.id)).toEqual({ email: "intrus@exemple.test", confirmee: true, membre: false });
    expect((await client.rpc("mes_invitations")).data, "the invitation of an address not confirmed is not shown").toEqual([]);
    expect(
      (await s.client().auth.signInWithPassword({ email: "associee@pelvarin.test", password: intrus.motDePasse })).error,
    ).not.toBeNull();
    expect((await s.client().auth.signInWithPassword({ email: intrus.email, password: intrus.motDePasse })).error).toBeNull();

    await s.clientService().auth.admin.updateUserById(intrus.id, { email_confirm: true });
    expect(await compte(s, intrus.id), "confirmed, the address changes and still joins nothing").toEqual({
      email: "associee@pelvarin.test",
      confirmee: true,
      membre: false,
    });
    const invitations = (await client.rpc("mes_invitations")).data as { entreprise_id: string }[];
    expect(
      invitations.map((i) => i.entreprise_id),
      "it waits for the answer of the owner of the confirmed address",
    ).toEqual([PELVARIN]);
  });

  it("with confirmation off: the address changes at once and still joins nothing", async () => {
    const s = services.sans!;
    const camille = await s.clientConnecte("camille@pelvarin.test", MOT_DE_PASSE_GRAINE);
    await camille.rpc("inviter", { e: PELVARIN, adresse: "associee@pelvarin.test", r: "admin" });
    const intrus = await s.creerUtilisateur({ email: "intrus@exemple.test" });
    const client = await s.clientConnecte(intrus.email, intrus.motDePasse);
    expect((await client.auth.updateUser({ email: "associee@pelvarin.test" })).error).toBeNull();
    expect(await compte(s, intrus.id)).toEqual({ email: "associee@pelvarin.test", confirmee: true, membre: false });
  });
});
