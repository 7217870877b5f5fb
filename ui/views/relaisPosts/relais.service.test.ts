// The phone relay against the local stand-in, with two desktops of the same firm (two signed-in
// clients, two members) sharing one fake engine: a request runs once, in order, with its files; an
// expired, abandoned, cancelled or unanswered request ends as the phone should see it.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { SEAU } from "../../donnees/constantes";
import type { DemandePost } from "../../donnees/lignes";
import type { Livraison } from "../../donnees/typesNatifs";
import { consignesPost } from "../../posts/demandes";
import { noterRun, RUNS_ACTIFS } from "../../posts/runs";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { creerRelais, ECRIT_DEPUIS_TELEPHONE, POST_PRET, type Partager, type Relais } from "./relais";

const { url, cle, cleService, admin, membre } = inject("service");
const serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;
let bureaux: { client: SupabaseClient; annonces: string[]; relais: Relais }[] = [];
let clients: SupabaseClient[] = [];

async function connecter(email: string, motDePasse: string): Promise<SupabaseClient> {
  const client = createClient(url, cle, { auth: { persistSession: false, autoRefreshToken: false } });
  const { error } = await client.auth.signInWithPassword({ email, password: motDePasse });
  if (error) throw error;
  return client;
}

beforeAll(async () => {
  firme = await creerEntreprisePropre("Relais essai");
  const { error } = await serveur.from("membres").update({ droits: null }).eq("entreprise_id", firme.id).eq("user_id", membre.id);
  if (error) throw error;
  clients = [await connecter(admin.email, admin.motDePasse), await connecter(membre.email, membre.motDePasse)];
});

afterAll(async () => {
  await Promise.all(clients.map((c) => c.auth.signOut()));
  await firme.retirer();
});

// The fake engine: each `lancer` is recorded; `jouer` says what the run does (by default it writes
// a delivery and ends); deliveries pile up in the brand's folder as the real one would.
interface Moteur {
  pont: PontFactice;
  messages: string[];
  uploads: string[];
}
let moteur: Moteur;
type Jeu = (run: string, p: PontFactice, livrer: () => void) => void;
let jouer: Jeu;
const livrerEtFinir: Jeu = (run, p, livrer) => {
  livrer();
  p.emettre("claude-fin", { run, ligne: "0" });
};

// The engine's clock and its deliveries' dates are whole seconds.
const secondes = () => Math.floor(Date.now() / 1000);

beforeEach(async () => {
  await serveur.from("demandes_posts").delete().eq("entreprise_id", firme.id);
  await serveur.from("posts").delete().eq("entreprise_id", firme.id);
  const livraisons: Livraison[] = [];
  const messages: string[] = [];
  const uploads: string[] = [];
  jouer = livrerEtFinir;
  const pont: PontFactice = installerPontFactice((a) => {
    const args = (a.args ?? {}) as Record<string, string>;
    switch (a.nom) {
      case "maintenant":
        return secondes();
      case "livraisons":
        return [...livraisons];
      case "ecrire_upload":
        uploads.push(a.entetes!.nom);
        return `/marques/${a.entetes!.marque}/uploads/${a.entetes!.nom}`;
      case "lancer": {
        messages.push(args.message);
        const run = `r${messages.length}`;
        const livrer = () =>
          livraisons.unshift({
            nom: `Livraison ${run}`,
            chemin: `/sorties/${run}`,
            date: secondes(),
            images: [`/sorties/${run}/1.png`],
            videos: [],
            legende: "Venez !",
          });
        setTimeout(() => jouer(run, pont, livrer), 20);
        return run;
      }
      case "arreter":
        setTimeout(() => pont.emettre("claude-fin", { run: args.run, ligne: "1" }), 0);
        return null;
      default:
        return null;
    }
  });
  moteur = { pont, messages, uploads };
  bureaux = clients.map((client) => {
    const annonces: string[] = [];
    // Stands for the composer's filing: a post to validate, written by this desktop's member.
    const partager: Partager = async (entrepriseId, livraison, options) => {
      const { data, error } = await client
        .from("posts")
        .insert({ entreprise_id: entrepriseId, legende: livraison.legende ?? "", ...options })
        .select("id")
        .single();
      if (error) throw new Error(error.message);
      return data as { id: string };
    };
    const relais = creerRelais({
      client,
      firme: { id: firme.id, slug: firme.slug, nom: firme.nom, description: "Salon" },
      partager: async () => partager,
      annoncer: (t) => annonces.push(t),
      verification: 40,
    });
    return { client, annonces, relais };
  });
});

afterEach(() => {
  bureaux.forEach((b) => b.relais.arreter());
  retirerPont();
  RUNS_ACTIFS.clear();
});

async function demander(champs: Record<string, unknown> = {}): Promise<string> {
  const { data, error } = await serveur
    .from("demandes_posts")
    .insert({ entreprise_id: firme.id, idee: "Soirée jazz vendredi\nAvec le trio", reseaux: ["instagram"], format: "post", ...champs })
    .select("id")
    .single();
  if (error) throw new Error(error.message);
  return (data as { id: string }).id;
}

async function ligne(id: string): Promise<DemandePost & { pris_par: string | null }> {
  const { data } = await serveur.from("demandes_posts").select("*").eq("id", id).single();
  return data as never;
}

async function attendreStatut(id: string, statut: string, delai = 10_000): Promise<DemandePost> {
  const fin = Date.now() + delai;
  for (;;) {
    const l = await ligne(id);
    if (l.statut === statut) return l;
    if (Date.now() > fin) throw new Error(`la demande reste « ${l.statut} » (${l.erreur ?? ""})`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

describe("relais des demandes du téléphone", () => {
  test("deux ordinateurs ouverts sur la même entreprise : la demande est écrite une seule fois, classée à valider", async () => {
    const id = await demander();
    await Promise.all(bureaux.map((b) => b.relais.passe()));
    const faite = await attendreStatut(id, "prete");
    expect(moteur.messages).toHaveLength(1);
    expect(moteur.messages[0]).toContain(consignesPost({ reseaux: ["instagram"], format: "image", langue: "fr" }));
    const preneur = bureaux.findIndex((b) => b.annonces.includes(POST_PRET));
    expect([admin.id, membre.id][preneur]).toBe((faite as { pris_par?: string }).pris_par);
    expect(bureaux[1 - preneur].annonces).toEqual([]);
    expect(bureaux[preneur].annonces).toEqual([ECRIT_DEPUIS_TELEPHONE, POST_PRET]);
    const { data: post } = await serveur.from("posts").select("titre, statut, reseaux, format, legende").eq("id", faite.post_id!).single();
    expect(post).toEqual({
      titre: "Soirée jazz vendredi",
      statut: "a_valider",
      reseaux: ["instagram"],
      format: "image",
      legende: "Venez !",
    });
    expect(faite.erreur).toBeNull();
  });

  test("trois demandes en attente passent l'une après l'autre, la plus ancienne d'abord", async () => {
    const debut = Date.now();
    const ids = [];
    for (const [i, idee] of ["Première", "Deuxième", "Troisième"].entries()) {
      ids.push(await demander({ idee, created_at: new Date(debut - (3 - i) * 60_000).toISOString() }));
    }
    await bureaux[0].relais.passe();
    for (const id of ids) await attendreStatut(id, "prete");
    expect(moteur.messages.map((m) => m.split("\n")[0])).toEqual(["Première", "Deuxième", "Troisième"]);
  });

  test("les fichiers joints vont dans les envois de la marque ; un fichier introuvable est sauté, le suivant garde son rang", async () => {
    const id = await demander({ fichiers: [] });
    const chemins = [
      `${firme.id}/posts/telephone/${id}/photo.JPG`,
      `${firme.id}/posts/telephone/${id}/perdue.png`,
      `${firme.id}/posts/telephone/${id}/clip.mov`,
    ];
    for (const chemin of [chemins[0], chemins[2]]) {
      const { error } = await serveur.storage.from(SEAU).upload(chemin, new Blob(["octets"]), { upsert: true });
      expect(error).toBeNull();
    }
    await serveur.from("demandes_posts").update({ fichiers: chemins }).eq("id", id);
    await bureaux[0].relais.passe();
    await attendreStatut(id, "prete");
    const prefixe = `telephone-${id.slice(0, 8)}`;
    expect(moteur.uploads).toEqual([`${prefixe}-1.jpg`, `${prefixe}-3.mov`]);
    expect(moteur.messages[0]).toContain(`Images jointes (dans ./uploads) : ${prefixe}-1.jpg, ${prefixe}-3.mov`);
  });

  test.each([
    [
      "une demande vieille de plus de 12 heures",
      { created_at: new Date(Date.now() - 13 * 3_600_000).toISOString() },
      "Aucun ordinateur n'a pris la demande à temps. Redemande le post.",
    ],
    [
      "une prise laissée sans nouvelles 40 minutes",
      { statut: "en_cours", updated_at: new Date(Date.now() - 41 * 60_000).toISOString() },
      "La création a été interrompue sur l'ordinateur. Redemande le post.",
    ],
  ])("%s passe en erreur sans être écrite", async (_cas, champs, texte) => {
    const id = await demander(champs);
    await bureaux[0].relais.passe();
    expect([(await ligne(id)).statut, (await ligne(id)).erreur, moteur.messages]).toEqual(["erreur", texte, []]);
  });

  test("le moteur pose une question au lieu de livrer : la demande est en erreur avec sa réponse citée", async () => {
    jouer = (run, p) => {
      p.emettre("claude-evt", {
        run,
        ligne: JSON.stringify({ type: "assistant", message: { content: [{ type: "text", text: "Quelle couleur veux-tu ?" }] } }),
      });
      p.emettre("claude-fin", { run, ligne: "0" });
    };
    const id = await demander();
    await bureaux[0].relais.passe();
    const l = await attendreStatut(id, "erreur");
    expect([l.erreur, l.post_id]).toEqual(["Vestrio n'a pas livré le post. Il a répondu : « Quelle couleur veux-tu ? »", null]);
  });

  test("annulée sur le téléphone pendant la création : le moteur est arrêté, rien n'est classé", async () => {
    const id = await demander();
    jouer = () => {
      void serveur
        .from("demandes_posts")
        .update({ statut: "annulee" })
        .eq("id", id)
        .then(() => undefined);
    };
    await bureaux[0].relais.passe();
    expect(moteur.pont.appelsDe("arreter")).toHaveLength(1);
    const l = await ligne(id);
    expect([l.statut, l.post_id]).toEqual(["annulee", null]);
    expect((await serveur.from("posts").select("id").eq("entreprise_id", firme.id)).data).toEqual([]);
  });

  test("annulée sur le téléphone juste avant la fin d'un run sans livraison : elle reste annulée", async () => {
    const id = await demander();
    jouer = (run, p) => {
      void serveur
        .from("demandes_posts")
        .update({ statut: "annulee" })
        .eq("id", id)
        .then(() => p.emettre("claude-fin", { run, ligne: "0" }));
    };
    // no check of the phone's status falls during this run
    const relais = creerRelais({
      client: clients[0],
      firme: { id: firme.id, slug: firme.slug, nom: firme.nom, description: "Salon" },
      partager: async () => {
        throw new Error("rien à classer");
      },
      annoncer: () => undefined,
      verification: 600_000,
    });
    await relais.passe();
    relais.arreter();
    const l = await ligne(id);
    expect([l.statut, l.erreur, l.post_id]).toEqual(["annulee", null, null]);
  });

  test("pendant un run de la page de création, le relais ne prend rien", async () => {
    const id = await demander();
    noterRun("page", "creer");
    await Promise.all(bureaux.map((b) => b.relais.passe()));
    expect([(await ligne(id)).statut, moteur.messages]).toEqual(["en_attente", []]);
  });
});
