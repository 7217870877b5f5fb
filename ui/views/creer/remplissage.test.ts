import { describe, expect, test } from "vitest";
import type { Livraison } from "../../donnees";
import { groupesImages, remplissageDeLivraison } from "./remplissage";

const D = "/m/sorties/2026-12-16 · Promo";
const livraison = (champs: Partial<Livraison>): Livraison => ({
  nom: "2026-12-16 · Promo",
  chemin: D,
  date: 100,
  images: [],
  videos: [],
  legende: "La légende",
  ...champs,
});

describe("les groupes d'images d'une livraison", () => {
  test("par dossier sous la livraison, « Images » à la racine, dans l'ordre d'apparition", () => {
    expect(
      groupesImages(
        livraison({ images: [`${D}/TikTok/1.png`, `${D}/a.png`, `${D}/Instagram/English/1.png`, `${D}/TikTok/2.png`, "/ailleurs/x.png"] }),
      ),
    ).toEqual([
      { nom: "TikTok", images: [`${D}/TikTok/1.png`, `${D}/TikTok/2.png`] },
      { nom: "Images", images: [`${D}/a.png`, "/ailleurs/x.png"] },
      { nom: "Instagram · English", images: [`${D}/Instagram/English/1.png`] },
    ]);
  });
});

describe("ce qu'une livraison met dans le formulaire", () => {
  test("Instagram et TikTok : médias d'Instagram, story de TikTok, les deux en versions", () => {
    const l = livraison({ images: [`${D}/TikTok/1.png`, `${D}/Instagram/1.png`, `${D}/Instagram/2.png`, `${D}/Instagram/English/1.png`] });
    expect(remplissageDeLivraison(l, "carrousel", "Promo de Noël\nsuite")).toEqual({
      legende: "La légende",
      medias: [`${D}/Instagram/1.png`, `${D}/Instagram/2.png`],
      extras: [`${D}/TikTok/1.png`],
      versions: [
        { nom: "Instagram", images: [`${D}/Instagram/1.png`, `${D}/Instagram/2.png`] },
        { nom: "TikTok", images: [`${D}/TikTok/1.png`] },
        { nom: "Instagram · English", images: [`${D}/Instagram/English/1.png`] },
      ],
      story: false,
      titre: "Promo de Noël",
    });
  });

  test("un seul groupe : les images prioritaires, sans versions ; story selon le format", () => {
    const l = livraison({ images: [`${D}/1.png`, `${D}/2.png`], legende: null });
    expect(remplissageDeLivraison(l, "story", "x".repeat(90))).toEqual({
      legende: "",
      medias: [`${D}/1.png`, `${D}/2.png`],
      extras: [],
      versions: [],
      story: true,
      titre: "x".repeat(80),
    });
  });

  test("une vidéo anglaise ne sert que s'il n'y en a pas d'autre", () => {
    expect(
      remplissageDeLivraison(livraison({ videos: [`${D}/clip_en.mp4`, `${D}/clip.mp4`], images: [`${D}/c.png`] }), "video", "Clip").medias,
    ).toEqual([`${D}/clip.mp4`]);
    expect(remplissageDeLivraison(livraison({ videos: [`${D}/clip-EN.mp4`] }), "video", "Clip")).toEqual({
      legende: "La légende",
      medias: [`${D}/clip-EN.mp4`],
      extras: [],
      versions: [],
      story: false,
      titre: "Clip",
    });
  });
});
