// The posts page and its writes against the local stand-in of the hosted service, in a firm of its
// own: status changes keep the planning event, duplicates copy the stored images, a move keeps the
// hour, the calendar places and moves the posts, the list counts them, results are kept per post.
import "../../tests/fuseauParis";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../../donnees/base";
import { viderCache } from "../../donnees/cache";
import { SEAU } from "../../donnees/constantes";
import type { Post } from "../../donnees/lignes";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte } from "../../kit";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import Posts from "../Posts";
import {
  changerStatutPost,
  deplacerPost,
  dupliquerPost,
  enregistrerResultats,
  noterIdee,
  PUBLIE_IMMOBILE,
  supprimerPost,
} from "./ecritures";
import { montrerDansCalendrier } from "../../posts/focus";
import { ResultatsPost } from "./ResultatsPost";

const { admin } = inject("service");
let firme: Awaited<ReturnType<typeof creerEntreprisePropre>>;

beforeAll(async () => {
  firme = await creerEntreprisePropre("Posts essai");
});

beforeEach(async () => {
  const { error } = await base.auth.signInWithPassword({ email: admin.email, password: admin.motDePasse });
  if (error) throw error;
  await base.from("posts").delete().eq("entreprise_id", firme.id);
  await base.from("evenements").delete().eq("entreprise_id", firme.id);
  viderCache();
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await firme.retirer();
});

async function creerPost(champs: Partial<Post>): Promise<Post> {
  const { data, error } = await base
    .from("posts")
    .insert({ entreprise_id: firme.id, titre: "Soirée jazz", statut: "brouillon", ...champs })
    .select()
    .single();
  if (error) throw error;
  return data as Post;
}

async function relire(id: string): Promise<Post | null> {
  return ((await base.from("posts").select("*").eq("id", id).maybeSingle()).data as Post | null) ?? null;
}

async function evenements(): Promise<{ titre: string; type: string; debut: string; fin: string; post_id: string }[]> {
  const { data } = await base.from("evenements").select("titre, type, debut, fin, post_id").eq("entreprise_id", firme.id);
  return (data ?? []) as never;
}

const instant = (iso: string) => new Date(iso).getTime();

describe("écritures des posts", () => {
  test("programmer lie l'événement du planning, le reprogrammer le déplace, revenir en brouillon l'enlève, publier le garde", async () => {
    const post = await creerPost({});
    await changerStatutPost(firme.id, post, "programme", "2027-02-10T17:00:00Z");
    let ev = await evenements();
    expect(ev).toHaveLength(1);
    expect([ev[0].titre, ev[0].type, ev[0].post_id, instant(ev[0].debut), instant(ev[0].fin)]).toEqual([
      "Publier : Soirée jazz",
      "post",
      post.id,
      instant("2027-02-10T17:00:00Z"),
      instant("2027-02-10T17:30:00Z"),
    ]);
    const programme = (await relire(post.id))!;
    expect(programme.statut).toBe("programme");
    await changerStatutPost(firme.id, programme, "programme", "2027-02-12T09:00:00Z", { titre: "Jazz au jardin" });
    ev = await evenements();
    expect([ev.length, ev[0].titre, instant(ev[0].debut)]).toEqual([1, "Publier : Jazz au jardin", instant("2027-02-12T09:00:00Z")]);
    await changerStatutPost(firme.id, (await relire(post.id))!, "publie");
    expect(await evenements()).toHaveLength(1);
    const publie = (await relire(post.id))!;
    expect(Date.now() - instant(publie.publie_le!)).toBeLessThan(60_000);

    const autre = await creerPost({ titre: "Coffret" });
    await changerStatutPost(firme.id, autre, "programme");
    const demain = (await relire(autre.id))!;
    expect(Math.abs(instant(demain.programme_le!) - (Date.now() + 86_400_000))).toBeLessThan(60_000);
    await changerStatutPost(firme.id, demain, "brouillon");
    expect((await evenements()).map((e) => e.post_id)).toEqual([post.id]);
  });

  test("dupliquer : une idée reste une idée, un post publié devient un brouillon, les images stockées sont copiées", async () => {
    const source = `${firme.id}/posts/origine/visuel.png`;
    const depot = await base.storage.from(SEAU).upload(source, new Blob(["png"], { type: "image/png" }), { upsert: true });
    expect(depot.error).toBeNull();
    const cas = [
      ["idee", "idee"],
      ["publie", "brouillon"],
      ["a_valider", "brouillon"],
    ];
    for (const [statut, attendu] of cas) {
      const original = await creerPost({
        statut,
        titre: `Post ${statut}`,
        reseaux: ["instagram", "x"],
        format: "carrousel",
        legende: "Venez !",
        images: [source, "https://exemple.test/photo.jpg", `${firme.id}/posts/origine/absente.png`],
      });
      const copie = await dupliquerPost(firme.id, original);
      const lue = (await relire(copie.id))!;
      expect([lue.titre, lue.statut, lue.reseaux, lue.format, lue.legende]).toEqual([
        `Post ${statut} (copie)`,
        attendu,
        ["instagram", "x"],
        "carrousel",
        "Venez !",
      ]);
      expect(lue.images).toEqual([`${firme.id}/posts/${copie.id}/visuel.png`, "https://exemple.test/photo.jpg"]);
      expect((await base.storage.from(SEAU).download(lue.images[0])).error).toBeNull();
    }
  });

  test("supprimer enlève le post, son événement et ses images stockées", async () => {
    const image = `${firme.id}/posts/p/a.png`;
    await base.storage.from(SEAU).upload(image, new Blob(["a"]), { upsert: true });
    const post = await creerPost({ images: [image] });
    await changerStatutPost(firme.id, post, "programme", "2027-02-10T17:00:00Z");
    await supprimerPost(firme.id, (await relire(post.id))!);
    expect([await relire(post.id), await evenements()]).toEqual([null, []]);
    expect((await base.storage.from(SEAU).download(image)).error).not.toBeNull();
  });

  test("déplacer sur un jour garde l'heure, 18:00 sans heure ; le même jour ne fait rien ; un post publié ne bouge pas", async () => {
    const brouillon = await creerPost({});
    expect(await deplacerPost(firme.id, brouillon, new Date(2027, 1, 10))).toBe("Prévu le 10 févr. à 18:00");
    const prevu = (await relire(brouillon.id))!;
    expect([prevu.statut, instant(prevu.programme_le!)]).toEqual(["brouillon", instant("2027-02-10T17:00:00Z")]);
    expect(await evenements()).toEqual([]);

    const programme = await creerPost({ titre: "Concert" });
    await changerStatutPost(firme.id, programme, "programme", "2027-02-10T08:15:00Z");
    const avant = (await relire(programme.id))!;
    expect(await deplacerPost(firme.id, avant, new Date(2027, 1, 10))).toBeNull();
    expect(await deplacerPost(firme.id, avant, new Date(2027, 1, 14))).toBe("Reprogrammé le 14 févr. à 09:15");
    const [ev] = await evenements();
    expect(instant(ev.debut)).toBe(instant("2027-02-14T08:15:00Z"));

    const publie = await creerPost({ statut: "publie", publie_le: "2027-02-01T10:00:00Z" });
    await expect(deplacerPost(firme.id, publie, new Date(2027, 1, 14))).rejects.toThrow(PUBLIE_IMMOBILE);
  });

  test("une idée notée, avec ou sans jour ; les chiffres d'un post remplacés en place", async () => {
    const avec = await noterIdee(firme.id, "  Jeu concours  ", "2027-03-05");
    const sans = await noterIdee(firme.id, "Les coulisses", null);
    expect([avec.titre, avec.statut, instant(avec.programme_le!)]).toEqual(["Jeu concours", "idee", instant("2027-03-05T17:00:00Z")]);
    expect([sans.statut, sans.programme_le]).toEqual(["idee", null]);

    const post = await creerPost({ statut: "publie" });
    const vides = { vues: null, likes: null, commentaires: null, partages: null, enregistrements: null, nouveaux_abonnes: null };
    await enregistrerResultats(firme.id, post.id, { ...vides, vues: 120, likes: 8 });
    await enregistrerResultats(firme.id, post.id, { ...vides, vues: 300, likes: 8, partages: 2 });
    const { data } = await base.from("stats_posts").select("vues, likes, partages, commentaires").eq("post_id", post.id);
    expect(data).toEqual([{ vues: 300, likes: 8, partages: 2, commentaires: null }]);
  });
});

function afficher(ouvrir?: string) {
  const aller = vi.fn();
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    entreprise: { id: firme.id, nom: firme.nom, slug: firme.slug },
    membres: [{ user_id: admin.id, role: "admin", droits: null, profils: { nom: "Camille", email: admin.email, couleur: "#333" } }],
    aller,
  };
  const vue = render(
    <ContexteApp.Provider value={contexte}>
      <Posts ouvrir={ouvrir} />
      <Toasts />
    </ContexteApp.Provider>,
  );
  return { aller, vue };
}

const jour = (iso: string) => document.querySelector<HTMLElement>(`[data-jour="${iso}"]`)!;

describe("page Posts", () => {
  test("le calendrier place les posts, montre le mois du post mis en avant, et un post glissé sur un autre jour y est prévu", async () => {
    const concert = await creerPost({
      titre: "Concert",
      statut: "programme",
      programme_le: "2027-02-10T19:00:00Z",
      reseaux: ["instagram"],
    });
    await creerPost({ titre: "Brouillon sans date" });
    await creerPost({ titre: "Publié sans date", statut: "publie" });
    montrerDansCalendrier(concert.id, concert.programme_le);
    const { aller } = afficher("calendrier");
    expect(screen.getByRole("heading", { name: "Calendrier des posts" })).toBeTruthy();
    expect(screen.getByText("février 2027")).toBeTruthy();
    const puce = await within(jour("2027-02-10")).findByText("Concert");
    expect(puce.closest("button")!.className).toMatch(/enAvant/);
    expect(within(jour("2027-02-10")).getByText("20:00")).toBeTruthy();
    expect(document.querySelectorAll("[data-jour]")).toHaveLength(28);
    const bande = screen.getByText(/Sans date · 1/).parentElement!;
    expect(within(bande).getByText("Brouillon sans date")).toBeTruthy();
    expect(within(bande).queryByText("Publié sans date")).toBeNull();

    // the document emulation lays nothing out: the day under the pointer is the one the test names
    Object.defineProperty(document, "elementFromPoint", { configurable: true, value: () => jour("2027-02-17") });
    try {
      const bouton = within(bande).getByText("Brouillon sans date").closest("button")!;
      fireEvent.pointerDown(bouton, { button: 0, clientX: 10, clientY: 10 });
      fireEvent.pointerMove(window, { clientX: 13, clientY: 12 });
      expect(document.querySelector(".fantome")).toBeNull();
      fireEvent.pointerMove(window, { clientX: 60, clientY: 40 });
      expect(document.querySelector(".fantome")!.textContent).toBe("Brouillon sans date");
      expect(jour("2027-02-17").className).toMatch(/cible/);
      fireEvent.pointerUp(window, { clientX: 60, clientY: 40 });
      fireEvent.click(bouton);
    } finally {
      delete (document as { elementFromPoint?: unknown }).elementFromPoint;
    }
    await screen.findByText("Prévu le 17 févr. à 18:00");
    await within(jour("2027-02-17")).findByText("Brouillon sans date");
    expect(screen.queryByText(/Sans date ·/)).toBeNull();

    // opening a post opens its composer here, even in a firm that writes its new posts with the engine
    fireEvent.click(within(jour("2027-02-10")).getByText("Concert"));
    await screen.findByTestId("composeur");
    expect(aller).not.toHaveBeenCalled();
  });

  test("en mois, trois posts par jour puis « + 2 autres » qui ouvre la semaine ; « + » d'un jour à venir va créer ce jour-là", async () => {
    for (let i = 1; i <= 5; i++) await creerPost({ titre: `Post ${i}`, programme_le: `2027-03-03T09:0${i}:00Z` });
    montrerDansCalendrier("aucun", "2027-03-03T09:00:00Z");
    const { aller } = afficher();
    await within(jour("2027-03-03")).findByText("Post 1");
    expect(
      within(jour("2027-03-03"))
        .getAllByText(/^Post \d$/)
        .map((e) => e.textContent),
    ).toEqual(["Post 1", "Post 2", "Post 3"]);
    fireEvent.click(within(jour("2027-03-03")).getByText("+ 2 autres"));
    expect(screen.getByText("1 – 7 mars 2027")).toBeTruthy();
    expect(within(jour("2027-03-03")).getAllByText(/^Post \d$/)).toHaveLength(5);
    fireEvent.click(within(jour("2027-03-04")).getByRole("button", { name: "Nouveau post ce jour-là" }));
    expect(aller).toHaveBeenCalledWith("creer", "jour:2027-03-04");
    fireEvent.click(screen.getByRole("tab", { name: "Mois" }));
    expect(screen.getByText("mars 2027")).toBeTruthy();
  });

  test("la liste compte et range les posts ; un post qui n'existe plus le dit", async () => {
    const bientot = new Date(Date.now() + 2 * 86_400_000).toISOString();
    await creerPost({ titre: "À relire", statut: "a_valider", legende: "Instagram\nLe texte du post" });
    const prochain = await creerPost({ titre: "Bientôt", statut: "programme", programme_le: bientot });
    await creerPost({ titre: "Ancien", statut: "publie", publie_le: new Date(Date.now() - 40 * 86_400_000).toISOString() });
    await creerPost({ titre: "Récent", statut: "publie", publie_le: new Date(Date.now() - 86_400_000).toISOString() });
    const { aller, vue } = afficher("liste");
    expect(screen.getByRole("heading", { name: "Mes posts" })).toBeTruthy();
    await screen.findByText("Le texte du post");
    const stat = (label: string) => screen.getByText(label, { selector: ".stat-label" }).closest(".stat")!;
    expect(stat("À valider").textContent).toContain("1en attente de l'équipe");
    expect(stat("Programmés").querySelector(".stat-valeur")!.textContent).toBe("1");
    expect(stat("Publiés sur 30 jours").querySelector(".stat-valeur")!.textContent).toBe("1");
    const titres = [...document.querySelectorAll(".tableau tbody tr .cellule strong")].map((e) => e.textContent);
    expect(titres).toEqual(["Bientôt", "Récent", "Ancien", "À relire"]);
    fireEvent.click(screen.getByRole("button", { name: "Publiés · 2" }));
    expect([...document.querySelectorAll(".tableau tbody tr .cellule strong")].map((e) => e.textContent)).toEqual(["Récent", "Ancien"]);
    fireEvent.click(stat("Prochaine publication"));
    expect(((await screen.findByLabelText("Nom dans le calendrier")) as HTMLInputElement).value).toBe(prochain.titre);
    expect(aller).not.toHaveBeenCalled();
    vue.unmount();

    afficher("b0000000-0000-4000-8000-00000000dead");
    await screen.findByText("Ce post n'existe plus");
    expect(screen.getByText("Il a peut-être été supprimé par quelqu'un de l'équipe.")).toBeTruthy();
  });

  test("la liste duplique les posts choisis et supprime après confirmation", async () => {
    const idee = await creerPost({ titre: "Idée jeu", statut: "idee" });
    await creerPost({ titre: "Publié hier", statut: "publie", publie_le: new Date(Date.now() - 86_400_000).toISOString() });
    const questions: string[] = [];
    let reponse = false;
    installerPontFactice((a) => {
      if (a.nom !== "plugin:dialog|message") return null;
      questions.push((a.args as { message: string }).message);
      return reponse;
    });
    try {
      const { aller } = afficher("liste");
      await screen.findByText("Idée jeu", { selector: ".cellule strong" });
      const ligneDe = (titre: string) => screen.getByText(titre, { selector: ".cellule strong" }).closest("tr")!;
      const choisir = (titre: string) => fireEvent.click(within(ligneDe(titre)).getByRole("checkbox", { name: "Sélectionner" }));
      choisir("Idée jeu");
      choisir("Publié hier");
      fireEvent.click(screen.getByRole("button", { name: "Dupliquer" }));
      await screen.findByText("2 posts dupliqués");
      await screen.findByText("Idée jeu (copie)", { selector: ".cellule strong" });
      await screen.findByText("Publié hier (copie)", { selector: ".cellule strong" });
      expect(aller).not.toHaveBeenCalled();
      const statuts = Object.fromEntries(
        ((await base.from("posts").select("titre, statut").eq("entreprise_id", firme.id)).data ?? []).map((p) => [p.titre, p.statut]),
      );
      expect([statuts["Idée jeu (copie)"], statuts["Publié hier (copie)"]]).toEqual(["idee", "brouillon"]);

      choisir("Idée jeu");
      fireEvent.click(screen.getByRole("button", { name: "Supprimer" }));
      await waitFor(() => expect(questions).toEqual(["Supprimer ce post pour toute l'équipe ?"]));
      expect(await relire(idee.id)).not.toBeNull();
      reponse = true;
      await waitFor(() => expect(screen.queryByRole("button", { name: "Supprimer" })).toBeNull());
      choisir("Idée jeu");
      fireEvent.click(screen.getByRole("button", { name: "Supprimer" }));
      await screen.findByText("Post supprimé");
      expect(await relire(idee.id)).toBeNull();
    } finally {
      retirerPont();
    }
  });

  test(
    "sans paramètre la page montre le calendrier ; un post ouvert par son id s'ouvre dans le " +
      "formulaire, avec ses résultats une fois publié",
    async () => {
      const publie = await creerPost({
        titre: "Jazz publié",
        statut: "publie",
        publie_le: new Date(Date.now() - 86_400_000).toISOString(),
      });
      await base
        .from("stats_posts")
        .upsert(
          { post_id: publie.id, entreprise_id: firme.id, vues: 1250, likes: 31, maj_le: new Date().toISOString() },
          { onConflict: "post_id" },
        );
      const brouillon = await creerPost({ titre: "Jazz à écrire" });
      const { vue } = afficher();
      expect(screen.getByRole("heading", { name: "Calendrier des posts" })).toBeTruthy();
      vue.unmount();

      const premier = afficher(publie.id);
      await screen.findByTestId("composeur");
      const carte = (await screen.findByText("Résultats du post")).closest(".carte") as HTMLElement;
      await within(carte).findByText(/^1\s250 vues · 31 j'aime$/);
      premier.vue.unmount();
      viderCache();

      afficher(brouillon.id);
      await screen.findByTestId("composeur");
      expect(screen.queryByText("Résultats du post")).toBeNull();
    },
  );

  test("le formulaire d'un post le duplique et l'ouvre, puis le supprime après confirmation et revient aux posts", async () => {
    const post = await creerPost({ titre: "Atelier chiots", statut: "programme", programme_le: "2027-04-02T16:00:00Z" });
    await changerStatutPost(firme.id, post, "programme", "2027-04-02T16:00:00Z");
    const questions: string[] = [];
    installerPontFactice((a) => {
      if (a.nom !== "plugin:dialog|message") return null;
      questions.push((a.args as { message: string }).message);
      return true;
    });
    try {
      const { aller } = afficher(post.id);
      const nom = (await screen.findByLabelText("Nom dans le calendrier")) as HTMLInputElement;
      expect(nom.value).toBe("Atelier chiots");
      fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
      fireEvent.click(await screen.findByText("Dupliquer"));
      await screen.findByText("Post dupliqué");
      await waitFor(() =>
        expect((screen.getByLabelText("Nom dans le calendrier") as HTMLInputElement).value).toBe("Atelier chiots (copie)"),
      );
      const copie = ((await base.from("posts").select("id, statut").eq("entreprise_id", firme.id).eq("titre", "Atelier chiots (copie)"))
        .data ?? [])[0] as Post;
      expect(copie.statut).toBe("brouillon");

      fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
      fireEvent.click(await screen.findByText("Supprimer le post"));
      await screen.findByText("Post supprimé");
      expect(questions).toEqual(["Supprimer ce post pour toute l'équipe ?"]);
      expect(await relire(copie.id)).toBeNull();
      expect(await relire(post.id)).not.toBeNull();
      expect(aller).toHaveBeenCalledWith("posts", "calendrier");
    } finally {
      retirerPont();
    }
  });

  test("noter une idée depuis le menu ; les résultats d'un post s'enregistrent et s'affichent", async () => {
    afficher("liste");
    fireEvent.click(screen.getByRole("button", { name: "Plus d'actions" }));
    fireEvent.click(await screen.findByText("Noter une idée"));
    const dialogue = screen.getByRole("dialog");
    const ajouter = within(dialogue).getByRole("button", { name: "Ajouter" }) as HTMLButtonElement;
    expect(ajouter.disabled).toBe(true);
    fireEvent.change(within(dialogue).getByLabelText(/^L'idée/), { target: { value: "Les coulisses du salon" } });
    fireEvent.click(ajouter);
    await screen.findByText("Les coulisses du salon", { selector: ".cellule strong" });

    const post = await creerPost({ statut: "publie" });
    render(<ResultatsPost entrepriseId={firme.id} postId={post.id} />);
    const vues = (await screen.findByLabelText("Vues")) as HTMLInputElement;
    fireEvent.change(vues, { target: { value: "1 2a0" } });
    expect(vues.value).toBe("120");
    fireEvent.change(screen.getByLabelText("J'aime"), { target: { value: "7" } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    });
    // The toast shows for 2.6 s from the moment the write answers; the figures come with the read
    // after it, which a busy machine may bring later than that.
    await screen.findByText("Chiffres enregistrés");
    await screen.findByText("120 vues · 7 j'aime");
  });
});
