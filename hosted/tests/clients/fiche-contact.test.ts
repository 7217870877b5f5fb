// Through the real client, as the customers page calls the service: the contact's own fields are the
// members', the shop's data and the unsubscribe token are the server's, and the sheet's reads (sales
// naming a customer, appointments and documents of one contact) stay within firm and module.
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();

async function nouveauContact(champs: Record<string, unknown> = {}): Promise<string> {
  const { data, error } = await a.nora
    .from("contacts")
    .insert({ entreprise_id: PELVARIN, nom: "Léa Roux", ...champs })
    .select("id")
    .single();
  expect(error).toBeNull();
  return data!.id as string;
}

const lireContact = async (id: string) => (await a.nora.from("contacts").select("*").eq("id", id).single()).data as Record<string, unknown>;

describe("colonnes d'un contact", () => {
  it("le serveur fait un jeton de désinscription propre à chaque contact, que personne ne change", async () => {
    const [un, deux] = [await nouveauContact(), await nouveauContact({ nom: "Jean Dupont" })];
    const jeton = (await lireContact(un)).jeton_messages as string;
    expect(jeton).toMatch(/^[0-9a-f]{64}$/);
    expect((await lireContact(deux)).jeton_messages).not.toBe(jeton);
    expect((await a.nora.from("contacts").update({ jeton_messages: "connu" }).eq("id", un)).error).not.toBeNull();
    expect((await a.nora.from("contacts").insert({ entreprise_id: PELVARIN, nom: "X", jeton_messages: "connu" })).error).not.toBeNull();
    expect((await lireContact(un)).jeton_messages).toBe(jeton);
  });

  it("un membre écrit les champs de la fiche, le consentement et les étiquettes", async () => {
    const id = await nouveauContact();
    const patch = {
      type: "fournisseur",
      nom: "Léa Roux-Martin",
      societe: "Roux SARL",
      email: "lea@roux.fr",
      telephone: "06 01 02 03 04",
      adresse: "3 rue Haute\n44000 Nantes",
      note: "Allergique aux chats",
      etiquettes: ["vip", "noël"],
      accepte_messages: false,
      messages_maj_le: "2026-12-01T10:00:00+00:00",
      siren: "123456782",
    };
    const { data, error } = await a.nora.from("contacts").update(patch).eq("id", id).select("id");
    expect(error).toBeNull();
    expect(data).toHaveLength(1);
    const lu = await lireContact(id);
    expect({ ...lu, messages_maj_le: Date.parse(lu.messages_maj_le as string) }).toMatchObject({
      ...patch,
      messages_maj_le: Date.parse(patch.messages_maj_le),
    });
  });

  it.each([
    ["source", { source: "shopify" }],
    ["source_id", { source_id: "gid://shopify/Customer/1" }],
    ["infos_boutique", { infos_boutique: { commandes: 9, depense: 999 } }],
    ["created_at", { created_at: "2000-01-01T00:00:00Z" }],
    ["entreprise_id", { entreprise_id: ATELIER }],
  ])("la colonne %s reste au serveur", async (_colonne, champs) => {
    const id = await nouveauContact();
    await a.service.sql(
      "update public.contacts set source = 'shopify', source_id = '42', infos_boutique = '{\"commandes\": 5}' where id = $1",
      [id],
    );
    const avant = await lireContact(id);
    expect((await a.nora.from("contacts").update(champs).eq("id", id)).error).not.toBeNull();
    expect((await a.nora.from("contacts").insert({ entreprise_id: PELVARIN, nom: "Autre", ...champs })).error).not.toBeNull();
    expect(await lireContact(id)).toEqual(avant);
    expect(avant).toMatchObject({ source: "shopify", source_id: "42", infos_boutique: { commandes: 5 } });
  });
});

describe("lectures de la fiche", () => {
  it("les ventes qui nomment un client, les rendez-vous et documents d'un contact, dans l'ordre de la fiche", async () => {
    const id = await nouveauContact();
    const autre = await nouveauContact({ nom: "Autre" });
    await a.service.sql(
      `insert into public.ventes (id, entreprise_id, source, date, brut, details) values
         ('shopify:v1', $1, 'shopify', '2026-11-02T10:00:00Z', 50, '{"client_id": "42", "commande": "#1001", ` +
        `"produits": [{"qte": 2, "titre": "Bougie"}]}'),
         ('shopify:v2', $1, 'shopify', '2026-11-05T10:00:00Z', 30, '{"client_id": "42", "rembourse": 10}'),
         ('caisse:v3', $1, 'caisse', '2026-11-06T10:00:00Z', 12, '{}')`,
      [PELVARIN],
    );
    await a.service.sql(
      `insert into public.evenements (entreprise_id, titre, type, debut, journee, lieu, prix, statut, contact_id) values
         ($1, 'Toilettage', 'rdv', '2026-11-03T09:00:00Z', false, 'Salon', 45, null, $2),
         ($1, 'Bain', 'rdv', '2026-11-09T09:00:00Z', true, null, null, 'annule', $2),
         ($1, 'Autre client', 'rdv', '2026-11-04T09:00:00Z', false, null, null, null, $3)`,
      [PELVARIN, id, autre],
    );
    await a.service.sql(
      `insert into public.documents (entreprise_id, nom, dossier, contact_id, created_at) values
         ($1, 'Carnet de vaccins.pdf', 'Clients', $2, '2026-11-01T08:00:00Z'),
         ($1, 'Devis signé.pdf', 'Clients', $2, '2026-11-08T08:00:00Z')`,
      [PELVARIN, id],
    );

    const ventes = await a.nora
      .from("ventes")
      .select("id, date, brut, source, details")
      .eq("entreprise_id", PELVARIN)
      .not("details->>client_id", "is", null)
      .order("date", { ascending: false })
      .limit(20000);
    expect(ventes.error).toBeNull();
    expect(ventes.data!.map((v) => v.id)).toEqual(["shopify:v2", "shopify:v1"]);

    const rdv = await a.nora
      .from("evenements")
      .select("id, titre, debut, journee, lieu, prix, statut")
      .eq("entreprise_id", PELVARIN)
      .eq("contact_id", id)
      .order("debut", { ascending: false });
    expect(rdv.error).toBeNull();
    expect(rdv.data!.map((e) => [e.titre, e.journee, e.statut])).toEqual([
      ["Bain", true, "annule"],
      ["Toilettage", false, null],
    ]);

    const docs = await a.nora
      .from("documents")
      .select("id, nom, dossier, created_at")
      .eq("entreprise_id", PELVARIN)
      .eq("contact_id", id)
      .order("created_at", { ascending: false });
    expect(docs.error).toBeNull();
    expect(docs.data!.map((d) => d.nom)).toEqual(["Devis signé.pdf", "Carnet de vaccins.pdf"]);

    // without the modules, or from another firm, the same reads give nothing
    expect((await a.lucas.from("documents").select("id").eq("contact_id", id)).data).toEqual([]);
    expect((await a.lucas.from("ventes").select("id").eq("entreprise_id", PELVARIN)).data).toEqual([]);
    expect((await a.ines.from("evenements").select("id").eq("contact_id", id)).data).toEqual([]);
  });

  it("une note d'un contact d'une autre entreprise est refusée", async () => {
    const id = await nouveauContact();
    const { error } = await a.ines.from("contact_notes").insert({ entreprise_id: ATELIER, contact_id: id, texte: "Intrus" });
    expect(error).not.toBeNull();
    expect((await a.nora.from("contact_notes").select("id").eq("contact_id", id)).data).toEqual([]);
  });
});
