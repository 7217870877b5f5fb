// Through the real client: the database functions as the pages call them, with the argument names
// they send and the answers and error texts they rely on.
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();

const DEMANDE_INES = "d1000000-0000-4000-8000-000000000001";

describe("firm creation and joining", () => {
  it("creer_entreprise: the new firm is readable at once, with the caller as admin and a safe slug", async () => {
    const theme = {
      mode: "clair",
      fond: "#FAFAF9",
      surface: "#FFFFFF",
      texte: "#18181B",
      accent: "#E2263B",
      accent_texte: "#FFFFFF",
      police: "inter",
    };
    const r = await a.hugo.rpc("creer_entreprise", { nom: "Pelvarin", description: "Une autre", theme });
    expect(r.error).toBeNull();
    expect(r.data).toMatchObject({ nom: "Pelvarin", slug: "pelvarin-2" });
    const firmes = await a.hugo.from("entreprises").select("*").order("nom");
    expect(firmes.data).toHaveLength(1);
    expect(firmes.data![0]).toMatchObject({ id: r.data.id, description: "Une autre", theme });
    const membres = await a.hugo.from("membres").select("*").eq("entreprise_id", r.data.id);
    expect(membres.data).toMatchObject([{ user_id: a.ids.hugo, role: "admin", droits: null }]);
    const refus = await a.hugo.rpc("creer_entreprise", { nom: " ", description: "", theme });
    expect(refus.data).toEqual({ erreur: "Donne un nom à ton entreprise." });
  });

  it("demander_adhesion, then accepter_demande: the requester follows the request and sees the firm", async () => {
    const nouveau = await a.service.nouvelUtilisateur({ nom: "Léa Roux" });
    const demande = await nouveau.client.rpc("demander_adhesion", { code_saisi: "al-unea-telr" });
    expect(demande.error).toBeNull();
    expect(demande.data).toMatchObject({ entreprise_nom: "Atelier Lune", statut: "en_attente" });
    const miennes = await nouveau.client
      .from("demandes_adhesion")
      .select("*")
      .eq("user_id", nouveau.utilisateur.id)
      .order("created_at", { ascending: false })
      .limit(20);
    expect(miennes.data).toMatchObject([{ id: demande.data.id, statut: "en_attente", role_demande: "membre" }]);
    const cloche = await a.ines.from("notifications").select("type, titre").eq("type", "demande");
    expect(cloche.data).toContainEqual({ type: "demande", titre: "Léa Roux demande à rejoindre l'équipe" });

    const refus = await a.camille.rpc("accepter_demande", { d: demande.data.id, r: "membre", droits: null });
    expect(refus.error?.message).toBe("Seul un admin de l'entreprise peut répondre à cette demande.");
    const ok = await a.ines.rpc("accepter_demande", { d: demande.data.id, r: "membre", droits: ["chat", "taches"] });
    expect(ok.error).toBeNull();
    expect((await nouveau.client.from("entreprises").select("id")).data).toEqual([{ id: ATELIER }]);
    expect((await nouveau.client.from("membres").select("role, droits").eq("user_id", nouveau.utilisateur.id)).data).toEqual([
      { role: "membre", droits: ["chat", "taches"] },
    ]);
    const encore = await nouveau.client.rpc("demander_adhesion", { code_saisi: "AL-UNEA-TELR" });
    expect(encore.data).toEqual({ id: null, entreprise_nom: "Atelier Lune", statut: "deja_membre" });
    const epuise = await a.hugo.rpc("demander_adhesion", { code_saisi: "AL-UNEA-TELR" });
    expect(epuise.error?.message).toBe("Ce code a déjà servi : demande un nouveau code à l'admin.");
  });

  it("refusals and errors come back with the texts the pages show", async () => {
    const cas: [string, ReturnType<typeof a.hugo.rpc>, RegExp][] = [
      ["an unknown code", a.hugo.rpc("demander_adhesion", { code_saisi: "ZZ-ZZZZ-ZZZZ" }), /^Ce code ne marche pas\.$/],
      ["cancelling someone else's request", a.hugo.rpc("annuler_demande", { d: DEMANDE_INES }), /plus en attente/],
      ["a member removing someone", a.nora.rpc("retirer_membre", { e: PELVARIN, u: a.ids.lucas }), /Seul un admin/],
      ["the last admin leaving", a.camille.rpc("quitter_entreprise", { e: PELVARIN }), /seul admin/],
      [
        "money figures without the finance right",
        a.lucas.rpc("accueil_ca", { e: PELVARIN, de: "2026-12-01T00:00:00Z", a: "2027-01-01T00:00:00Z" }),
        /pas accès à ce module/,
      ],
      [
        "money setting by a member",
        a.nora.rpc("argent_regler", { e: PELVARIN, reglages: { montant: "brut", en_attente: true, exclues: [] } }),
        /Seul un admin/,
      ],
      ["unread count of another firm", a.ines.rpc("chat_non_lus", { e: PELVARIN }), /ne fais pas partie/],
    ];
    for (const [description, appel, message] of cas) {
      const r = await appel;
      expect(r.error?.message ?? "", description).toMatch(message);
    }
  });

  it("a function that does not exist answers PGRST202", async () => {
    const r = await a.lucas.rpc("fonction_absente", { x: 1 });
    expect(r.error?.code).toBe("PGRST202");
  });
});

describe("figures and membership changes", () => {
  it("the dashboard figures answer in the shapes the page reads", async () => {
    const periode = { e: PELVARIN, de: "2026-12-14T00:00:00Z", a: "2026-12-16T00:00:00Z" };
    const ca = await a.nora.rpc("accueil_ca", periode);
    expect(ca.data).toEqual({ ventes: 50, factures: 0, nb_ventes: 2, nb_factures: 0 });
    const jours = await a.nora.rpc("accueil_ca_par_jour", periode);
    expect(jours.data).toEqual([{ jour: "2026-12-14", ca: 50, nb: 2 }]);
    const tableau = await a.camille.rpc("argent_tableau", periode);
    expect(tableau.data.sources.map((s: { source: string }) => s.source)).toEqual(["caisse", "shopify"]);
    expect(
      (await a.camille.rpc("argent_regler", { e: PELVARIN, reglages: { montant: "brut", en_attente: true, exclues: [] } })).error,
    ).toBeNull();
    expect((await a.nora.rpc("accueil_ca", periode)).data).toMatchObject({ ventes: 100, nb_ventes: 3 });
    expect((await a.camille.rpc("chat_non_lus", { e: PELVARIN })).data).toBe(1);
  });

  it("retirer_membre cuts the member off at once", async () => {
    const r = await a.camille.rpc("retirer_membre", { e: PELVARIN, u: a.ids.nora });
    expect(r.error).toBeNull();
    expect((await a.nora.from("entreprises").select("id")).data).toEqual([]);
    expect((await a.nora.from("taches").select("id").eq("entreprise_id", PELVARIN)).data).toEqual([]);
    await a.service.sql("insert into public.membres (entreprise_id, user_id, role) values ($1, $2, 'membre')", [PELVARIN, a.ids.nora]);
  });
});
