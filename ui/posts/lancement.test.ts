import { afterEach, describe, expect, test } from "vitest";
import type { Livraison } from "../donnees/typesNatifs";
import { installerPontFactice, retirerPont, type Appel, type PontFactice } from "../tests/pontFactice";
import { consignesPost } from "./demandes";
import { ANNULEE, ERREUR_RESULTAT, lancerCreation, lireLigneMoteur, PAS_DEMARRE, SANS_QUESTION, TROP_LONG } from "./lancement";
import { RUNS_ACTIFS, runEnCours } from "./runs";

const DEMANDE = { reseaux: ["instagram"], format: "image", langue: "fr" };
const ANCIENNE: Livraison = { nom: "ancienne", chemin: "/m/sorties/ancienne", date: 500_000, images: [], videos: [], legende: null };
const NOUVELLE: Livraison = {
  nom: "2026-12-16 · Jazz",
  chemin: "/m/sorties/jazz",
  date: 1_000_500,
  images: ["/m/sorties/jazz/1.png"],
  videos: [],
  legende: "Venez",
};

afterEach(() => {
  retirerPont();
  RUNS_ACTIFS.clear();
});

const assistant = (...textes: string[]) =>
  JSON.stringify({ type: "assistant", message: { content: textes.map((text) => ({ type: "text", text })) } });

type Scenario = (p: PontFactice) => void;

// A bridge whose engine answers `lancer` with run "r1" (or `id`), then plays `jouer` once the page
// has its id; the brand has the old delivery, and the new one once the run has begun.
function moteur(jouer: Scenario, { id = "r1" as string | null, livre = true } = {}) {
  let lance = false;
  const pont = installerPontFactice((a: Appel) => {
    switch (a.nom) {
      case "maintenant":
        return 1_000_000;
      case "livraisons":
        return lance && livre ? [NOUVELLE, ANCIENNE] : [ANCIENNE];
      case "lancer":
        lance = true;
        setTimeout(() => jouer(pont), 0);
        return id;
      default:
        return null;
    }
  });
  return pont;
}

const evt = (p: PontFactice, ligne: string, run = "r1") => p.emettre("claude-evt", { run, ligne });
const err = (p: PontFactice, ligne: string, run = "r1") => p.emettre("claude-err", { run, ligne });
const finDe = (p: PontFactice, run = "r1") => p.emettre("claude-fin", { run, ligne: "0" });

describe("lecture du flux du moteur", () => {
  test.each([
    ["le dernier texte non vide d'un message", assistant("Je regarde", "  Voilà le post  ", " "), { reponse: "Voilà le post" }],
    ["un message sans texte", JSON.stringify({ type: "assistant", message: { content: [{ type: "tool_use" }] } }), {}],
    [
      "un résultat en erreur avec son texte",
      JSON.stringify({ type: "result", is_error: true, result: "Quota dépassé" }),
      { erreur: "Quota dépassé" },
    ],
    ["un résultat en erreur sans texte", JSON.stringify({ type: "result", is_error: true, result: "" }), { erreur: ERREUR_RESULTAT }],
    ["un résultat réussi", JSON.stringify({ type: "result", is_error: false, result: "ok" }), {}],
    ["une ligne qui n'est pas du JSON", "Traceback (most recent call last):", {}],
    ["du JSON qui n'est pas un objet", "42", {}],
  ])("%s", (_cas, ligne, attendu) => {
    expect(lireLigneMoteur(ligne)).toEqual(attendu);
  });
});

describe("lancerCreation", () => {
  test("le message porte l'idée, les consignes, les images et la phrase du téléphone ; la livraison nouvelle revient", async () => {
    const pont = moteur((p) => {
      expect(runEnCours("relais")).toBe(true);
      evt(p, "pas du json");
      evt(p, assistant("Je prépare la soirée jazz."));
      evt(p, assistant("Autre run"), "r2");
      finDe(p, "r2");
      finDe(p);
    });
    const issue = await lancerCreation("pelvarin", " Soirée jazz ", DEMANDE, new AbortController().signal, 60_000, [
      "/m/uploads/telephone-1.jpg",
    ]);
    expect(issue).toEqual({ livraison: NOUVELLE, reponse: "Je prépare la soirée jazz.", erreur: null });
    expect(pont.appelsDe("lancer")[0].args).toEqual({
      marque: "pelvarin",
      session: null,
      message: `Soirée jazz\n\n${consignesPost(DEMANDE)}\n\nImages jointes (dans ./uploads) : telephone-1.jpg\n\n${SANS_QUESTION}`,
    });
    expect(runEnCours()).toBe(false);
  });

  test.each([
    [
      "un résultat en erreur",
      (p: PontFactice) => evt(p, JSON.stringify({ type: "result", is_error: true, result: "Crédit épuisé" })),
      "Crédit épuisé",
    ],
    [
      "une ligne d'erreur du moteur, la dernière l'emporte",
      (p: PontFactice) => {
        err(p, "Error: rate limit");
        err(p, "simple avertissement");
        err(p, "Please run /login");
      },
      "Please run /login",
    ],
    ["une ligne d'erreur d'un autre run", (p: PontFactice) => err(p, "Error: auth", "r2"), null],
  ])("sans livraison, %s donne l'échec", async (_cas, jouer, attendu) => {
    moteur(
      (p) => {
        jouer(p);
        finDe(p);
      },
      { livre: false },
    );
    const issue = await lancerCreation("pelvarin", "x", DEMANDE, new AbortController().signal);
    expect([issue.livraison, issue.erreur]).toEqual([null, attendu]);
  });

  test("une livraison faite dix minutes avant le départ n'est pas reprise par un run qui ne livre rien", async () => {
    // `maintenant` answers seconds: the start time is 2 s before it, not 2000 s.
    const recente: Livraison = { ...ANCIENNE, nom: "recente", chemin: "/m/sorties/recente", date: 1_000_000 - 600 };
    const pont: PontFactice = installerPontFactice((a) => {
      if (a.nom === "maintenant") return 1_000_000;
      if (a.nom === "livraisons") return [recente, ANCIENNE];
      if (a.nom === "lancer") {
        setTimeout(() => finDe(pont), 0);
        return "r1";
      }
      return null;
    });
    const issue = await lancerCreation("pelvarin", "x", DEMANDE, new AbortController().signal, 60_000);
    expect(issue).toEqual({ livraison: null, reponse: null, erreur: null });
  });

  test("une fin entendue avant l'arrivée de l'id du run termine l'attente dès qu'il arrive", async () => {
    const pont: PontFactice = installerPontFactice((a) => {
      if (a.nom === "maintenant") return 1_000_000;
      if (a.nom === "livraisons") return [];
      if (a.nom === "lancer") {
        pont.emettre("claude-fin", { run: "r1", ligne: "0" });
        return "r1";
      }
      return null;
    });
    const issue = await lancerCreation("pelvarin", "x", DEMANDE, new AbortController().signal, 60_000);
    expect(issue).toEqual({ livraison: null, reponse: null, erreur: null });
  });

  test("sans id de run, l'échec « pas démarré » ; rien ne reste écouté ni noté", async () => {
    const pont = moteur(() => {}, { id: "" });
    await expect(lancerCreation("pelvarin", "x", DEMANDE, new AbortController().signal)).rejects.toThrow(PAS_DEMARRE);
    pont.emettre("claude-fin", { run: "r1" });
    expect(runEnCours()).toBe(false);
  });

  test("trop long : le run est arrêté et l'échec le dit", async () => {
    const pont = moteur(() => {}, { livre: false });
    const issue = await lancerCreation("pelvarin", "x", DEMANDE, new AbortController().signal, 30);
    expect(issue.erreur).toBe(TROP_LONG);
    expect(pont.appelsDe("arreter").map((a) => a.args)).toEqual([{ run: "r1" }]);
    expect(runEnCours()).toBe(false);
  });

  test("annulé pendant le run : le moteur est arrêté, l'attente finit à sa fin, l'issue est « annulee »", async () => {
    const annulation = new AbortController();
    const pont: PontFactice = installerPontFactice((a) => {
      if (a.nom === "maintenant") return 1_000_000;
      if (a.nom === "livraisons") return [NOUVELLE];
      if (a.nom === "lancer") {
        setTimeout(() => {
          evt(pont, assistant("J'avance"));
          annulation.abort();
        }, 0);
        return "r1";
      }
      // the engine reports its end once stopped
      if (a.nom === "arreter") setTimeout(() => finDe(pont), 0);
      return null;
    });
    const issue = await lancerCreation("pelvarin", "x", DEMANDE, annulation.signal, 60_000);
    expect(issue).toEqual({ livraison: null, reponse: "J'avance", erreur: ANNULEE });
    expect(pont.appelsDe("arreter")).toHaveLength(1);
  });
});
