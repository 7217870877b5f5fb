import { describe, expect, test } from "vitest";
import { demandeDeLigne, nomTelephone, texteSansLivraison, titreDeLIdee } from "./relais";

describe("demande d'un téléphone", () => {
  test.each([
    [
      "un format « post » donne une seule image",
      { reseaux: ["instagram", "x"], format: "post" },
      { reseaux: ["instagram", "x"], format: "image", langue: "fr" },
    ],
    [
      "un format hors de la liste donne un carrousel",
      { reseaux: ["tiktok"], format: "reel" },
      { reseaux: ["tiktok"], format: "carrousel", langue: "fr" },
    ],
    ["sans format, un carrousel", { reseaux: ["facebook"], format: null }, { reseaux: ["facebook"], format: "carrousel", langue: "fr" }],
    [
      "sans réseau connu, Instagram",
      { reseaux: ["linkedin", "snap"], format: "story" },
      { reseaux: ["instagram"], format: "story", langue: "fr" },
    ],
    [
      "les réseaux inconnus sont laissés",
      { reseaux: ["myspace", "x"], format: "video" },
      { reseaux: ["x"], format: "video", langue: "fr" },
    ],
  ])("%s", (_cas, ligne, attendu) => {
    expect(demandeDeLigne(ligne)).toEqual(attendu);
  });

  test.each([
    ["  Soirée jazz vendredi\nAvec le trio  ", "Soirée jazz vendredi"],
    [`${"é".repeat(90)}`, "é".repeat(80)],
    ["", ""],
  ])("titre de %j", (idee, titre) => {
    expect(titreDeLIdee(idee)).toBe(titre);
  });

  test.each([
    ["e1/posts/telephone/photo.JPG", 1, "telephone-a1b2c3d4-1.jpg"],
    ["e1/posts/telephone/clip.Mp-4", 2, "telephone-a1b2c3d4-2.mp4"],
    ["e1/posts/telephone/sans-extension", 3, "telephone-a1b2c3d4-3.mp4"],
    ["e1/posts/telephone/fin.", 4, "telephone-a1b2c3d4-4.mp4"],
    ["e1/posts/telephone/bizarre.p/n?g", 5, "telephone-a1b2c3d4-5.png"],
  ])("nom de %s (k = %i)", (chemin, k, nom) => {
    expect(nomTelephone("a1b2c3d4-0000-4000-8000-000000000001", k, chemin)).toBe(nom);
  });

  test.each([
    ["l'échec du run", "Quota dépassé", "Je m'arrête", "Quota dépassé"],
    [
      "une question au lieu du post",
      null,
      "Quelle couleur veux-tu ?",
      "Vestrio n'a pas livré le post. Il a répondu : « Quelle couleur veux-tu ? »",
    ],
    [
      "une longue réponse coupée à 220 caractères",
      null,
      "a".repeat(230),
      `Vestrio n'a pas livré le post. Il a répondu : « ${"a".repeat(220)}… »`,
    ],
    ["rien du tout", null, null, "Vestrio a terminé sans livrer le post. Réessaie avec une idée plus précise."],
  ])("sans livraison : %s", (_cas, erreur, reponse, attendu) => {
    expect(texteSansLivraison(erreur, reponse)).toBe(attendu);
  });
});
