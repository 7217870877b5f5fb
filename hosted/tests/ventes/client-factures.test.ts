// Through the real client, as the finance page calls the service: document numbers, a taken number
// on save, two saves racing, the finance right, and the finance settings upserted per firm.
import { beforeAll, describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();
let annee: number;
beforeAll(async () => {
  const [{ an }] = await a.service.sql<{ an: number }>("select extract(year from now() at time zone 'Europe/Paris')::int as an");
  annee = an;
});

const enregistrer = (qui: "camille" | "nora" | "lucas" | "ines", champs: Record<string, unknown>) =>
  a[qui]
    .from("factures")
    .insert({ entreprise_id: PELVARIN, type: "facture", date_emission: `${annee}-03-01`, ...champs })
    .select("numero")
    .single();

describe("numéros des documents", () => {
  it("le serveur donne le numéro suivant, et un numéro déjà pris devient le suivant à l'enregistrement", async () => {
    const { data: premier, error } = await a.camille.rpc("prochain_numero", { e: PELVARIN, t: "facture" });
    expect(error).toBeNull();
    expect(premier).toBe(`F${annee}-001`);
    expect((await enregistrer("camille", { numero: premier })).data).toEqual({ numero: `F${annee}-001` });
    expect((await enregistrer("nora", { numero: premier })).data).toEqual({ numero: `F${annee}-002` });
    expect((await enregistrer("nora", { numero: "" })).data).toEqual({ numero: `F${annee}-003` });
    expect((await a.nora.rpc("prochain_numero", { e: PELVARIN, t: "facture" })).data).toBe(`F${annee}-004`);
    expect((await a.ines.rpc("prochain_numero", { e: ATELIER, t: "facture" })).data).toBe(`F${annee}-001`);
  });

  it("deux enregistrements lancés ensemble sur le même numéro repartent avec deux numéros", async () => {
    const { data: numero } = await a.camille.rpc("prochain_numero", { e: PELVARIN, t: "devis" });
    const resultats = await Promise.all([
      enregistrer("camille", { type: "devis", numero }),
      enregistrer("nora", { type: "devis", numero }),
    ]);
    expect(resultats.map((r) => r.error)).toEqual([null, null]);
    expect(resultats.map((r) => r.data?.numero).sort()).toEqual([`D${annee}-001`, `D${annee}-002`]);
  });

  it.each([
    ["lucas", PELVARIN, "Tu n'as pas accès à ce module."],
    ["ines", PELVARIN, "Tu ne fais pas partie de cette entreprise."],
    ["camille", PELVARIN, "Type de document inconnu : facture, devis ou avoir."],
  ] as const)("%s est refusé", async (qui, firme, message) => {
    const { data, error } = await a[qui].rpc("prochain_numero", { e: firme, t: qui === "camille" ? "bon" : "facture" });
    expect(data).toBeNull();
    expect(error?.message).toBe(message);
  });

  it("sans le module compta, aucun document n'est lu ni écrit", async () => {
    const { data } = await a.lucas.from("factures").select("id").eq("entreprise_id", PELVARIN);
    expect(data).toEqual([]);
    expect((await enregistrer("lucas", {})).error?.message).toMatch(/row-level security|permission denied/);
  });
});

describe("réglages de finances", () => {
  it("l'upsert de la page crée puis met à jour la ligne de la firme, la date étant celle du serveur", async () => {
    const ecrire = (patch: Record<string, unknown>) =>
      a.nora
        .from("finances_reglages")
        .upsert({ entreprise_id: PELVARIN, maj_le: "2000-01-01T00:00:00Z", ...patch }, { onConflict: "entreprise_id" })
        .select("periodicite_urssaf, prefixe_avoir, relances_actif, maj_le")
        .single();
    const creee = await ecrire({ periodicite_urssaf: "trimestrielle" });
    expect(creee.error).toBeNull();
    expect(creee.data).toMatchObject({ periodicite_urssaf: "trimestrielle", prefixe_avoir: "AV-{AAAA}-", relances_actif: false });
    expect(String(creee.data?.maj_le)).not.toContain("2000");
    const miseAJour = await ecrire({ prefixe_avoir: "AVR-{AAAA}-" });
    expect(miseAJour.data).toMatchObject({ periodicite_urssaf: "trimestrielle", prefixe_avoir: "AVR-{AAAA}-" });
    expect((await a.nora.rpc("prochain_numero", { e: PELVARIN, t: "avoir" })).data).toBe(`AVR-${annee}-001`);
    expect(
      (await a.lucas.from("finances_reglages").upsert({ entreprise_id: PELVARIN }, { onConflict: "entreprise_id" })).error,
    ).not.toBeNull();
  });
});
