import "../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import type { Post } from "../../donnees/lignes";
import { jourIso } from "../../kit/format";
import { decaler, joursAffiches, postsParJour, postsSansDate, titreCalendrier } from "./calendrier";
import { apercuLegende, chiffresListe } from "./liste";
import { datePost, statutDe } from "../../posts/statuts";

function post(champs: Partial<Post>): Post {
  return {
    id: champs.titre ?? "p",
    titre: "p",
    statut: "brouillon",
    legende: "",
    reseaux: [],
    format: "image",
    programme_le: null,
    publie_le: null,
    assigne: null,
    images: [],
    cree_par: null,
    created_at: "2026-12-01T10:00:00Z",
    updated_at: "2026-12-01T10:00:00Z",
    ...champs,
  };
}

describe("jours du calendrier", () => {
  test.each([
    ["un février de 28 jours commençant un lundi", "mois", new Date(2027, 1, 14), "2027-02-01", "2027-02-28", 28],
    ["décembre 2026, du lundi 30 novembre au dimanche 3 janvier", "mois", new Date(2026, 11, 16), "2026-11-30", "2027-01-03", 35],
    ["un mois sur six semaines", "mois", new Date(2026, 7, 10), "2026-07-27", "2026-09-06", 42],
    ["la semaine d'un dimanche commence le lundi d'avant", "semaine", new Date(2026, 11, 20), "2026-12-14", "2026-12-20", 7],
  ] as const)("%s", (_cas, vue, d, premier, dernier, n) => {
    const jours = joursAffiches(vue, d);
    expect([jourIso(jours[0]), jourIso(jours.at(-1)!), jours.length]).toEqual([premier, dernier, n]);
    expect(jours[0].getDay()).toBe(1);
  });

  test.each([
    ["mois", new Date(2026, 11, 16), "décembre 2026"],
    ["semaine", new Date(2026, 11, 16), "14 – 20 décembre 2026"],
    ["semaine", new Date(2026, 11, 31), "28 déc. – 3 janvier 2027"],
  ] as const)("titre %s de %s", (vue, d, titre) => {
    expect(titreCalendrier(vue, d)).toBe(titre);
  });

  test("avancer d'un mois depuis le 31 janvier mène en février, d'une semaine sept jours plus loin", () => {
    expect(jourIso(decaler("mois", new Date(2027, 0, 31), 1))).toBe("2027-02-01");
    expect(jourIso(decaler("semaine", new Date(2026, 11, 28), 1))).toBe("2027-01-04");
    expect(jourIso(decaler("mois", new Date(2027, 0, 15), -1))).toBe("2026-12-01");
  });
});

describe("posts placés", () => {
  const posts = [
    post({ titre: "soir", statut: "programme", programme_le: "2026-12-16T19:00:00Z" }),
    post({ titre: "matin", statut: "a_valider", programme_le: "2026-12-16T08:00:00Z" }),
    post({ titre: "minuit à Paris", statut: "brouillon", programme_le: "2026-12-16T23:30:00Z" }),
    post({ titre: "publié", statut: "publie", programme_le: "2026-12-01T10:00:00Z", publie_le: "2026-12-02T10:00:00Z" }),
    post({ titre: "publié sans date de publication", statut: "publie", programme_le: "2026-12-03T10:00:00Z" }),
    post({ titre: "idée", statut: "idee" }),
    post({ titre: "publié sans date", statut: "publie" }),
    post({ titre: "inconnu", statut: "carre" }),
  ];

  test("chaque post sur le jour local de sa date, dans l'ordre des heures ; les non datés non publiés à part", () => {
    const parJour = postsParJour(posts);
    const titres = (jour: string) => parJour.get(jour)?.map((p) => p.titre);
    expect(titres("2026-12-16")).toEqual(["matin", "soir"]);
    expect(titres("2026-12-17")).toEqual(["minuit à Paris"]);
    expect(titres("2026-12-02")).toEqual(["publié"]);
    expect(titres("2026-12-03")).toEqual(["publié sans date de publication"]);
    expect(postsSansDate(posts).map((p) => p.titre)).toEqual(["idée", "inconnu"]);
  });

  test("un statut inconnu se lit brouillon ; la date d'un post publié est sa publication", () => {
    expect(statutDe("carre").id).toBe("brouillon");
    expect(datePost(posts[3])).toBe("2026-12-02T10:00:00Z");
    expect(datePost(post({ statut: "programme", programme_le: "2026-12-20T10:00:00Z", publie_le: "2026-12-01T10:00:00Z" }))).toBe(
      "2026-12-20T10:00:00Z",
    );
  });
});

describe("chiffres de la liste", () => {
  const maintenant = new Date("2026-12-16T12:00:00Z").getTime();
  const jours = (n: number) => new Date(maintenant - n * 86_400_000).toISOString();

  test("à valider, programmés, publiés sur 30 jours et prochaine publication", () => {
    const c = chiffresListe(
      [
        post({ titre: "a", statut: "a_valider" }),
        post({ titre: "b", statut: "programme", programme_le: jours(-3) }),
        post({ titre: "c", statut: "programme", programme_le: jours(-1) }),
        post({ titre: "passé", statut: "programme", programme_le: jours(1) }),
        post({ titre: "d", statut: "publie", publie_le: jours(29.9) }),
        post({ titre: "e", statut: "publie", publie_le: jours(30.1) }),
      ],
      maintenant,
    );
    expect([c.aValider, c.programmes, c.publies30, c.prochaine?.titre]).toEqual([1, 3, 1, "c"]);
    expect(chiffresListe([], maintenant).prochaine).toBeNull();
  });

  test.each([
    ["Instagram\n\nNouveau baume\nsuite", "Nouveau baume"],
    ["  \nTikTok :\n**Facebook**\nLe texte", "Le texte"],
    ["", "Pas encore de texte"],
    ["X", "Pas encore de texte"],
  ])("aperçu de %j", (legende, attendu) => {
    expect(apercuLegende(legende)).toBe(attendu);
  });
});
