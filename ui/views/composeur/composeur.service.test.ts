// Saving a post from the composer's form and filing an engine delivery as a post, against the local
// stand-in: the post row, its media stored under the post's folder, its planning event, and the
// bucket's size refusal in the user's words.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { commandesNatives } from "../../donnees/commandesNatives";
import { base } from "../../donnees/base";
import { SEAU } from "../../donnees/constantes";
import { base64DOctets, base64DeTexte } from "../../donnees/fichiers";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { TAILLE_MAX_ESSAI } from "../../tests/serviceLocal";
import { enregistrerPost, type Formulaire } from "./enregistrement";
import { partagerLivraison } from "./partage";
import type { Post } from "../../donnees/lignes";

const { admin: camille } = inject("service");
let FIRME = "";
let retirer = async () => {};

beforeAll(async () => {
  const propre = await creerEntreprisePropre("Essai posts");
  ({ id: FIRME, retirer } = propre);
});
afterAll(() => retirer());

const GROS = "/m/uploads/gros.png";
const ENORME = "/m/uploads/enorme.mp4";
const MIO = 1024 * 1024;
beforeEach(async () => {
  // Local files as the native side hands them, piece by piece.
  installerPontFactice((a) => {
    if (a.nom !== "lire_morceau") return null;
    const { chemin, debut, taille } = a.args as { chemin: string; debut: number; taille: number };
    if (chemin !== GROS) return debut === 0 ? base64DeTexte(`contenu de ${chemin}`) : "";
    return base64DOctets(new Uint8Array(Math.max(0, Math.min(taille, TAILLE_MAX_ESSAI + 1 - debut))));
  });
  const { error } = await base.auth.signInWithPassword({ email: camille.email, password: camille.motDePasse });
  if (error) throw error;
});
afterEach(() => retirerPont());

function formulaire(champs: Partial<Formulaire>): Formulaire {
  return {
    reseaux: ["instagram"],
    medias: [],
    extras: [],
    premiereVersion: true,
    commune: "",
    legendes: {},
    separees: false,
    nom: "",
    story: false,
    quand: "brouillon",
    valider: false,
    jour: "",
    heure: "",
    assigne: null,
    ...champs,
  };
}

const lirePost = async (id: string) => (await base.from("posts").select("*").eq("id", id).single()).data as Post;
const evenementsDe = async (id: string) => (await base.from("evenements").select("titre, type, debut, fin").eq("post_id", id)).data ?? [];
const demain = () => {
  const d = new Date(Date.now() + 86_400_000);
  return {
    jour: `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`,
    heure: "18:30",
  };
};

describe("enregistrer un post depuis le formulaire", () => {
  test("un nouveau post programmé : légendes assemblées, médias stockés dans son dossier, événement au planning", async () => {
    const { jour, heure } = demain();
    const f = formulaire({
      reseaux: ["instagram", "x"],
      separees: true,
      legendes: { instagram: "Le long texte #chien", x: "Court" },
      medias: ["/m/uploads/photo.JPG", "/m/uploads/clip.mp4"],
      extras: ["/m/sorties/story.png"],
      quand: "programmer",
      jour,
      heure,
      assigne: camille.id,
    });
    const { post, message } = await enregistrerPost(FIRME, f, null);
    expect(message).toMatch(/^Programmé le .+ à 18:30$/);
    const lu = await lirePost(post.id);
    expect(lu).toMatchObject({
      statut: "programme",
      titre: "Le long texte #chien",
      format: "video",
      reseaux: ["instagram", "x"],
      assigne: camille.id,
      legende: "Instagram\nLe long texte #chien\n\nX\nCourt",
    });
    expect(new Date(lu.programme_le!).getTime()).toBe(new Date(`${jour}T${heure}:00`).getTime());
    expect(lu.images).toHaveLength(3);
    lu.images.forEach((chemin, i) => {
      const [role, ext] = [i < 2 ? "carrousel" : "story", ["jpg", "mp4", "png"][i]];
      expect(chemin).toMatch(new RegExp(`^${FIRME}/posts/${post.id}/${role}-0${i + 1}-[0-9a-z]+\\.${ext}$`));
    });
    const { data: fichier } = await base.storage.from(SEAU).download(lu.images[2]);
    expect(await fichier!.text()).toBe("contenu de /m/sorties/story.png");
    const evenements = await evenementsDe(post.id);
    expect(evenements).toEqual([expect.objectContaining({ titre: "Publier : Le long texte #chien", type: "post" })]);
    expect(new Date(evenements[0].fin).getTime() - new Date(evenements[0].debut).getTime()).toBe(30 * 60_000);

    // Back to a draft: the planning event goes, the media stay stored as they are.
    const { post: brouillon, message: m2 } = await enregistrerPost(
      FIRME,
      formulaire({ ...f, quand: "brouillon", medias: lu.images.slice(0, 2), extras: [] }),
      lu,
    );
    expect(m2).toBe("Brouillon enregistré");
    expect((await lirePost(brouillon.id)).statut).toBe("brouillon");
    expect(await evenementsDe(post.id)).toEqual([]);
  });

  test.each([
    ["une idée sans texte ni média", formulaire({}), "idee", "Brouillon enregistré"],
    ["un brouillon avec du texte", formulaire({ commune: "Du texte" }), "brouillon", "Brouillon enregistré"],
    ["en validation", formulaire({ quand: "programmer", valider: true, ...demain() }), "a_valider", "Envoyé à l'équipe pour validation"],
    ["déjà publié", formulaire({ quand: "maintenant", commune: "Fait" }), "publie", "Marqué comme publié"],
  ])("%s", async (_cas, f, statut, message) => {
    const { post, message: dit } = await enregistrerPost(FIRME, f, null);
    expect(dit).toBe(message);
    const lu = await lirePost(post.id);
    expect(lu.statut).toBe(statut);
    if (statut === "publie") expect(lu.publie_le).not.toBeNull();
    if (statut === "a_valider") expect(lu.programme_le).not.toBeNull();
  });

  test("un média plus lourd que ce que le stockage accepte est refusé avec le message du stockage", async () => {
    await expect(enregistrerPost(FIRME, formulaire({ medias: [GROS] }), null)).rejects.toThrow("Fichier trop lourd : 50 Mo au plus.");
  });

  test("un fichier local plus lourd que 50 Mo est refusé à la lecture, sans rien stocker", async () => {
    const lecture = vi.spyOn(commandesNatives, "lireParMorceaux").mockResolvedValue(null);
    try {
      await expect(enregistrerPost(FIRME, formulaire({ medias: [ENORME] }), null)).rejects.toThrow("Fichier trop lourd : 50 Mo au plus.");
      expect(lecture).toHaveBeenCalledWith(ENORME, 50 * MIO);
    } finally {
      lecture.mockRestore();
    }
    const { data: posts } = await base
      .from("posts")
      .select("id")
      .eq("entreprise_id", FIRME)
      .order("created_at", { ascending: false })
      .limit(1);
    const { data: stockes } = await base.storage.from(SEAU).list(`${FIRME}/posts/${(posts as { id: string }[])[0].id}`);
    expect(stockes ?? []).toEqual([]);
  });
});

describe("une livraison rangée en post", () => {
  const dossier = "/m/sorties/2026-12-16 · Promo de Noël";
  test("images : le titre sans la date, à valider, carrousel d'Instagram puis story de TikTok", async () => {
    const post = await partagerLivraison(FIRME, {
      nom: "2026-12-16 · Promo de Noël",
      chemin: dossier,
      date: 1,
      videos: [],
      legende: "Joyeux Noël",
      images: [`${dossier}/Instagram/1.png`, `${dossier}/TikTok/1.png`, `${dossier}/Instagram/2.png`],
    });
    const lu = await lirePost(post.id);
    expect(lu).toMatchObject({
      titre: "Promo de Noël",
      statut: "a_valider",
      legende: "Joyeux Noël",
      reseaux: ["instagram"],
      programme_le: null,
    });
    expect(
      lu.images.map((c) =>
        c
          .split("/")
          .pop()!
          .replace(/-[0-9a-z]+\./, "."),
      ),
    ).toEqual(["carrousel-01.png", "carrousel-02.png", "story-03.png"]);
    expect(post.images).toEqual(lu.images);
  });

  test("vidéo : seule la première non anglaise est stockée, format vidéo, planifiée avec son événement", async () => {
    const quand = new Date(Date.now() + 2 * 86_400_000).toISOString();
    const post = await partagerLivraison(
      FIRME,
      {
        nom: "Clip",
        chemin: dossier,
        date: 1,
        images: [`${dossier}/cover.png`],
        legende: null,
        videos: [`${dossier}/clip-en.mp4`, `${dossier}/clip.mp4`],
      },
      { statut: "programme", programme_le: quand, reseaux: ["tiktok"] },
    );
    const lu = await lirePost(post.id);
    expect(lu).toMatchObject({ titre: "Clip", statut: "programme", format: "video", legende: "", reseaux: ["tiktok"] });
    expect(lu.images).toHaveLength(1);
    const { data } = await base.storage.from(SEAU).download(lu.images[0]);
    expect(await data!.text()).toBe(`contenu de ${dossier}/clip.mp4`);
    expect(await evenementsDe(post.id)).toEqual([expect.objectContaining({ titre: "Publier : Clip", type: "post" })]);
  });
});
