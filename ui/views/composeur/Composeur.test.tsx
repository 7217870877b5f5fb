import { afterEach, describe, expect, test, vi } from "vitest";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createRef } from "react";
import { ContexteApp, CONTEXTE_VIDE, type Contexte, type Entreprise } from "../../kit/contexte";
import { Toasts } from "../../kit/toast";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { noteApercu } from "./ApercuComposeur";
import { Composeur, type ProprietesComposeur } from "./Composeur";
import type { PontComposeur } from "./etat";
import type { Post } from "../../donnees/lignes";

const FIRME: Entreprise = { id: "e1", nom: "Pelvarin", slug: "pelvarin", instagram: "@pelvarin.salon" };
const UPLOADS = "/home/camille/Documents/Vestrio/marques/pelvarin/uploads";

let pont: PontFactice;
afterEach(() => retirerPont());

function rendre(props: ProprietesComposeur = {}, contexte: Partial<Contexte> = {}, { confirme = true } = {}) {
  pont = installerPontFactice((a) => {
    if (a.nom === "ajouter_images") return (a.args as { chemins: string[] }).chemins.map((c) => `${UPLOADS}/${c.split("/").pop()}`);
    if (a.nom === "plugin:dialog|open") return ["/home/camille/Images/a.png"];
    if (a.nom === "plugin:dialog|message") return confirme;
    return null;
  });
  return render(
    <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise: FIRME, ...contexte }}>
      <Toasts />
      <Composeur {...props} />
    </ContexteApp.Provider>,
  );
}

const legende = () => screen.getByLabelText("Légende") as HTMLTextAreaElement;
const reseau = (nom: string) => within(screen.getByRole("group", { name: "Réseaux" })).getByRole("button", { name: nom });

const POST: Post = {
  id: "p1",
  titre: "Rentrée",
  statut: "a_valider",
  legende: "Instagram\nLe long texte\n\nX\nCourt",
  reseaux: ["instagram", "x"],
  format: "carrousel",
  programme_le: "2030-09-02T16:30:00.000Z",
  publie_le: null,
  assigne: null,
  images: [],
  cree_par: null,
  created_at: "2030-08-01T10:00:00.000Z",
  updated_at: "2030-08-01T10:00:00.000Z",
};

describe("le formulaire d'un post", () => {
  test("un post aux légendes différentes s'ouvre en textes séparés, un onglet par réseau", () => {
    rendre({ post: POST });
    expect(legende().value).toBe("Le long texte");
    fireEvent.click(within(legende().closest("section")!).getByRole("tab", { name: "X" }));
    expect(legende().value).toBe("Court");
    expect(screen.getByTestId("compteur-caracteres").textContent).toBe("5 / 280");
    expect(screen.getByRole("button", { name: "Envoyer en validation" })).toBeTruthy();
    expect((screen.getByDisplayValue("Rentrée") as HTMLInputElement).value).toBe("Rentrée");
  });

  test("« Même texte partout » garde l'onglet ouvert ; un réseau ajouté ensuite part du texte commun", () => {
    rendre({ post: POST });
    fireEvent.click(screen.getByRole("button", { name: "Même texte partout" }));
    expect(legende().value).toBe("Le long texte");
    fireEvent.click(reseau("TikTok"));
    expect(screen.getByTestId("compteur-caracteres").textContent).toBe("13 / 280 (X)");
    fireEvent.click(screen.getByRole("button", { name: "Adapter le texte à chaque réseau" }));
    const onglets = within(legende().closest("section")!)
      .getAllByRole("tab")
      .map((t) => t.textContent);
    expect(onglets).toEqual(["Instagram", "TikTok", "X"]);
    expect(legende().value).toBe("Le long texte");
  });

  test("au-delà de 280 caractères sur X : compteur en alerte et remarque de l'aperçu", () => {
    rendre({ sujetInitial: "a".repeat(282) });
    fireEvent.click(reseau("Instagram"));
    fireEvent.click(reseau("X"));
    const compteur = screen.getByTestId("compteur-caracteres");
    expect(compteur.textContent).toBe("282 / 280");
    expect(compteur.className).toContain("depasse");
    expect(screen.getByTestId("apercu-composeur").textContent).toContain("Trop long pour X : 2 caractères en trop (surlignés).");
  });

  test("le pont remplit médias, versions et légende, et ne touche au nom que s'il est vide", async () => {
    const ref = createRef<PontComposeur | null>() as { current: PontComposeur | null };
    rendre({ pont: ref, sujetInitial: "Idée" });
    await waitFor(() => expect(ref.current?.reseaux).toEqual(["instagram"]));
    act(() =>
      ref.current!.remplir({
        medias: [`${UPLOADS}/1.png`, `${UPLOADS}/2.png`],
        versions: [
          { nom: "Instagram", images: [`${UPLOADS}/1.png`, `${UPLOADS}/2.png`] },
          { nom: "TikTok", images: [`${UPLOADS}/t.png`] },
        ],
        legende: "Instagram :\nLe texte livré",
        titre: "Promo",
      }),
    );
    expect(legende().value).toBe("Le texte livré");
    expect((screen.getByLabelText("Nom dans le calendrier", { selector: "input" }) as HTMLInputElement).value).toBe("Promo");
    await waitFor(() => expect(ref.current?.medias).toHaveLength(2));
    fireEvent.click(screen.getByRole("button", { name: "TikTok · 1" }));
    await waitFor(() => expect(ref.current?.medias).toEqual([`${UPLOADS}/t.png`]));
    act(() => ref.current!.remplir({ titre: "Autre" }));
    expect((screen.getByLabelText("Nom dans le calendrier", { selector: "input" }) as HTMLInputElement).value).toBe("Promo");
  });

  test("les fichiers déposés passent par la copie native, seulement les extensions acceptées", async () => {
    const ref = { current: null as PontComposeur | null };
    rendre({ pont: ref });
    expect(screen.getByText("Glisse tes images ici")).toBeTruthy();
    act(() => pont.emettre("glisser-deposer", { type: "survol", chemins: ["/tmp/a.JPG"] }));
    expect(screen.getByText("Dépose tes images ici")).toBeTruthy();
    act(() => pont.emettre("glisser-deposer", { type: "depot", chemins: ["/tmp/a.JPG", "/tmp/notes.pdf", "/tmp/b.mov"] }));
    await waitFor(() => expect(ref.current?.medias).toEqual([`${UPLOADS}/a.JPG`, `${UPLOADS}/b.mov`]));
    expect(screen.queryByText("Dépose tes images ici")).toBeNull();
    expect(pont.appelsDe("ajouter_images").map((a) => a.args)).toEqual([{ marque: "pelvarin", chemins: ["/tmp/a.JPG", "/tmp/b.mov"] }]);
    fireEvent.click(screen.getAllByRole("button", { name: "Retirer" })[0]);
    await waitFor(() => expect(ref.current?.medias).toEqual([`${UPLOADS}/b.mov`]));
  });

  test("une page gardée cachée derrière une autre ne prend pas les fichiers déposés", async () => {
    pont = installerPontFactice(() => null);
    const ref = { current: null as PontComposeur | null };
    render(
      <ContexteApp.Provider value={{ ...CONTEXTE_VIDE, entreprise: FIRME }}>
        <div hidden>
          <Composeur pont={ref} />
        </div>
      </ContexteApp.Provider>,
    );
    await waitFor(() => expect(ref.current).not.toBeNull());
    act(() => pont.emettre("glisser-deposer", { type: "survol", chemins: ["/tmp/a.png"] }));
    expect(screen.queryByText("Dépose tes images ici")).toBeNull();
    act(() => pont.emettre("glisser-deposer", { type: "depot", chemins: ["/tmp/a.png"] }));
    await Promise.resolve();
    expect(pont.appelsDe("ajouter_images")).toEqual([]);
  });

  test.each([
    ["sans réseau", () => fireEvent.click(reseau("Instagram")), "Choisis au moins un réseau"],
    [
      "sans heure",
      () => fireEvent.change(screen.getByLabelText("Heure", { selector: "input" }), { target: { value: "" } }),
      "Choisis le jour et l'heure",
    ],
    [
      "dans le passé",
      () => fireEvent.change(screen.getByLabelText("Jour", { selector: "input" }), { target: { value: "2020-01-01" } }),
      "Cette date est déjà passée : choisis un moment à venir",
    ],
  ])("enregistrer %s est refusé avant toute écriture", async (_cas, faire, message) => {
    rendre();
    faire();
    fireEvent.click(screen.getByRole("button", { name: /^Programmer/ }));
    expect(await screen.findByText(message)).toBeTruthy();
    expect(pont.appels).toEqual([]);
  });

  test("pendant que le moteur écrit, le bouton attend", () => {
    rendre({ occupe: true });
    const bouton = screen.getByRole("button", { name: "Vestrio écrit le post…" }) as HTMLButtonElement;
    expect(bouton.disabled).toBe(true);
  });
});

describe("la remarque sous l'aperçu", () => {
  test.each([
    ["x", "a".repeat(281), 1, false, "Trop long pour X : 1 caractère en trop (surlignés)."],
    ["x", "court", 0, true, "X limite le texte à 280 caractères."],
    ["instagram", "texte", 0, false, "Instagram ne publie pas un post sans image."],
    ["tiktok", "texte", 0, false, "TikTok a besoin d'une image ou d'une vidéo verticale."],
    ["instagram", "texte", 2, true, "Une story n'affiche pas de légende."],
    ["facebook", "texte", 0, true, "Une story n'affiche pas de légende."],
    ["tiktok", "texte", 1, true, "TikTok coupe la description après 2 lignes."],
    ["instagram", "texte", 1, false, "Instagram coupe la légende après 2 lignes."],
    ["facebook", "texte", 0, false, "Facebook coupe le texte après quelques lignes."],
  ])("%s, %j, %i image(s), story %s", (reseau, texte, images, story, attendu) => {
    expect(noteApercu(reseau, texte, images, story)).toBe(attendu);
  });
});

describe("les textes du formulaire", () => {
  test("un brouillon sans image : l'offre d'écrire avec Vestrio mène à la création, les sections disent ce qu'elles attendent", () => {
    const aller = vi.fn();
    rendre({ post: { ...POST, statut: "brouillon", programme_le: null } }, { aller });
    expect(screen.getByText("Vestrio peut écrire ce post pour toi")).toBeTruthy();
    expect(screen.getByText("Le texte et les images, à partir de « Rentrée ».")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Écrire avec Vestrio" }));
    expect(aller).toHaveBeenCalledWith("creer", "post:p1");
    expect(screen.getByText("2 choisis")).toBeTruthy();
    expect(screen.getByText("2. Médias")).toBeTruthy();
    expect(screen.getByText("JPG ou PNG, format 4:5 conseillé pour Instagram.")).toBeTruthy();
    expect(legende().placeholder).toBe("Écris la légende du post. Ajoute des #hashtags à la fin.");
    expect(screen.getByText("Visible seulement par l'équipe. Laisse vide pour reprendre le début du texte.")).toBeTruthy();
    expect(screen.getAllByRole("tab").map((t) => t.textContent)).toEqual(
      expect.arrayContaining(["Publication", "Story", "Programmer", "Maintenant", "Garder en brouillon"]),
    );
    expect(screen.getByText("Il reste dans « Mes posts », sans date. Tu le programmeras plus tard.")).toBeTruthy();
    expect(screen.getByTestId("resume-composeur").textContent).toBe("Instagram, X · Sans image · 32 caractères");
    fireEvent.click(reseau("Instagram"));
    fireEvent.click(reseau("X"));
    expect(screen.getByText("Choisis-en au moins un")).toBeTruthy();
  });

  test.each([
    ["une image a déjà", { ...POST, images: ["e1/posts/p1/carrousel-01-x.png"] }, {}],
    ["publié", { ...POST, statut: "publie", publie_le: "2030-09-02T16:30:00.000Z" }, {}],
    ["sans le moteur", POST, { voit: (page: string) => page !== "creer" }],
  ])("pas d'offre d'écrire avec Vestrio pour un post %s", (_, post, contexte) => {
    rendre({ post: post as Post }, contexte);
    expect(screen.queryByText("Vestrio peut écrire ce post pour toi")).toBeNull();
  });

  test("programmer : la validation par l'équipe et sa ligne ; une story change le conseil des médias", () => {
    rendre({ post: POST });
    const valider = screen.getByLabelText(/Le faire valider par l'équipe d'abord/) as HTMLInputElement;
    expect(valider.checked).toBe(true);
    expect(screen.getByText("Il reste « À valider » jusqu'à ce que quelqu'un le programme.")).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: "Story" }));
    expect(screen.getByText("Format vertical 9:16 conseillé.")).toBeTruthy();
    fireEvent.click(screen.getByRole("tab", { name: "Maintenant" }));
    expect(
      screen.getByText(
        /^Vestrio ne publie pas à ta place : copie le texte, télécharge les images et publie-les\. Le post sera marqué « Publié » aujourd'hui\.$/,
      ),
    ).toBeTruthy();
  });

  test("un post publié le dit sous « Publié »", () => {
    rendre({ post: { ...POST, statut: "publie", publie_le: "2030-09-02T16:30:00.000Z" } });
    expect(screen.getByRole("tab", { name: "Publié" })).toBeTruthy();
    expect(screen.getByText(/^Publié lundi 2 septembre à \d\d:30\.$/)).toBeTruthy();
  });

  test.each([
    ["sans changement, le retour ne demande rien", false, true, []],
    ["un changement refusé : on reste", true, false, ["Quitter sans enregistrer tes changements ?"]],
    ["un changement accepté : on part", true, true, ["Quitter sans enregistrer tes changements ?"]],
  ])("%s", async (_, change, confirme, questions) => {
    const onRetour = vi.fn();
    rendre({ post: POST, onRetour }, {}, { confirme });
    if (change) fireEvent.change(screen.getByLabelText("Nom dans le calendrier"), { target: { value: "Rentrée des classes" } });
    fireEvent.click(screen.getByRole("button", { name: "Retour" }));
    await waitFor(() => expect(onRetour).toHaveBeenCalledTimes(confirme ? 1 : 0));
    await act(async () => {});
    expect(onRetour).toHaveBeenCalledTimes(confirme ? 1 : 0);
    expect(pont.appelsDe("plugin:dialog|message").map((a) => (a.args as { message: string }).message)).toEqual(questions);
  });
});
