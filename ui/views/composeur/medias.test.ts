import { afterEach, describe, expect, test, vi } from "vitest";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { base64DeTexte } from "../../donnees/fichiers";
import {
  cheminMedia,
  envoyerMedias,
  estCheminLocal,
  estUrlDistante,
  imagesDeLivraison,
  nomTelechargement,
  TAILLE_MAX_MEDIA,
  videosOrdonnees,
} from "./medias";

afterEach(() => {
  retirerPont();
  vi.unstubAllGlobals();
});

describe("l'adresse d'un média", () => {
  test.each([
    ["/home/camille/Documents/Vestrio/marques/pelvarin/uploads/a.jpg", true, false],
    ["C:\\Users\\camille\\a.jpg", true, false],
    ["d:/photos/a.png", true, false],
    ["\\\\serveur\\partage\\a.png", true, false],
    ["https://cdn.exemple.test/a.png", false, true],
    ["http://exemple.test/a.png", false, true],
    ["data:image/png;base64,AAAA", false, true],
    ["blob:vestrio://app/1234", false, true],
    ["e1000000-0000-4000-8000-0000000000e1/posts/p1/carrousel-01-abc.png", false, false],
  ])("%s", (media, local, distante) => {
    expect(estCheminLocal(media)).toBe(local);
    expect(estUrlDistante(media)).toBe(distante);
  });

  test("le chemin stocké : firme, posts, post, rôle, position sur deux chiffres, horodatage, extension", () => {
    expect(cheminMedia("e1", "p9", "story", 3, "m1x2", "jpg")).toBe("e1/posts/p9/story-03-m1x2.jpg");
  });
});

describe("les images d'une livraison", () => {
  const dossier = "/m/sorties/2026-12-16 · Promo";
  test("les dossiers Instagram ou Carrousel d'abord, TikTok ou Story en plus", () => {
    const images = [
      `${dossier}/Instagram/1.png`,
      `${dossier}/TikTok/1.png`,
      `${dossier}/carrousel/2.png`,
      `${dossier}/Story/1.png`,
      `${dossier}/brouillon.png`,
    ];
    expect(imagesDeLivraison({ images })).toEqual({
      prioritaires: [`${dossier}/Instagram/1.png`, `${dossier}/carrousel/2.png`],
      extras: [`${dossier}/TikTok/1.png`, `${dossier}/Story/1.png`],
    });
  });

  test("sans ces dossiers, toutes les images, 20 au plus, et pas d'extras", () => {
    const images = Array.from({ length: 25 }, (_, i) => `${dossier}/${i}.png`);
    expect(imagesDeLivraison({ images })).toEqual({ prioritaires: images.slice(0, 20), extras: [] });
  });

  test.each([
    [
      ["clip-en.mp4", "clip.mp4"],
      ["clip.mp4", "clip-en.mp4"],
    ],
    [
      ["Clip_EN.mov", "fr.mp4"],
      ["fr.mp4", "Clip_EN.mov"],
    ],
    [
      ["version english.mp4", "b.mp4"],
      ["b.mp4", "version english.mp4"],
    ],
    [
      ["entree.mp4", "film_entree.mp4"],
      ["entree.mp4", "film_entree.mp4"],
    ],
    [["seule-en.mp4"], ["seule-en.mp4"]],
  ])("vidéos %j : les anglaises en dernier", (videos, attendu) => {
    expect(videosOrdonnees(videos.map((v) => `/d/${v}`))).toEqual(attendu.map((v) => `/d/${v}`));
  });
});

describe("un média téléchargé", () => {
  test.each([
    ["Promo: été * 2026?", 1, "image/jpeg", "Promo  été   2026 01.jpg"],
    ["", 12, "image/svg+xml", "post 12.svg"],
    ["a".repeat(80), 2, "", `${"a".repeat(60)} 02.png`],
    ["   \\/   ", 3, "image/webp", "post 03.webp"],
  ])("%j", (titre, position, type, attendu) => {
    expect(nomTelechargement(titre, position, type)).toBe(attendu);
  });
});

describe("l'envoi des médias", () => {
  test("un média au-delà de 50 Mo est refusé avant tout envoi", async () => {
    vi.stubGlobal("fetch", async () => ({ ok: true, blob: async () => ({ size: TAILLE_MAX_MEDIA + 1, type: "image/png" }) }));
    await expect(envoyerMedias("e1", "p1", ["blob:vestrio://app/1"])).rejects.toThrow("Fichier trop lourd : 50 Mo au plus.");
  });

  test("un chemin déjà stocké et une adresse distante restent tels quels, sans rien lire", async () => {
    const pont = installerPontFactice(() => base64DeTexte("x"));
    const medias = ["e1/posts/p1/carrousel-01-a.png", "https://cdn.exemple.test/b.png"];
    expect(await envoyerMedias("e1", "p1", medias)).toEqual(medias);
    expect(pont.appels).toEqual([]);
  });
});
