// The settings page against the local stand-in, in a firm of its own: the firm's copy saved with its
// typed rates and delays, the unsaved-changes marker across tabs, modules switched at once, a logo
// that is a picture stored and one that is not refused, a member's two tabs, the last admin kept from
// leaving, the password changed for the signed-in user, and the account's deletion by a user of his own,
// refused while he is a shared firm's only admin.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test, vi } from "vitest";
import { base } from "../donnees/base";
import { viderCache } from "../donnees/cache";
import { base64DOctets } from "../donnees/fichiers";
import { CONTEXTE_VIDE, ContexteApp, Toasts, type Contexte, type Entreprise, type Membre } from "../kit";
import { creerEntreprisePropre } from "../tests/entreprisePropre";
import { installerPontFactice, retirerPont, type PontFactice, type Repondeur } from "../tests/pontFactice";
import Reglages, { type OutilsReglages } from "./Reglages";

const { admin, membre, url, cleService } = inject("service");
const ATTENTE = { timeout: 10_000 };
const IDS = ["planning", "taches", "chat", "compta"];
const outils: OutilsReglages = {
  catalogue: {
    modules: IDS.map((id) => ({ id, nom: `Module ${id}`, description: `Le module ${id}`, icone: "appli" })),
    actifs: (e) => (Array.isArray(e?.modules) && e.modules.length > 0 ? (e.modules as string[]) : IDS),
    creation: () => false,
  },
  LogoEntreprise: ({ entreprise }) => <span>{`logo ${String(entreprise?.logo_url ?? "aucun")}`}</span>,
  TexteLegal: ({ onFermer }) => (
    <div role="dialog" aria-label="confidentialité">
      <button type="button" onClick={onFermer}>
        Fermer
      </button>
    </div>
  ),
  ongletDemande: () => null,
  evenementOnglet: "vestrio-onglet-reglages",
};
const PNG_MINIMAL = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);

let ENTREPRISE = "";
let retirerEntreprise = async () => {};
let serveur: SupabaseClient;
let pont: PontFactice;

async function ligneEntreprise(id = ENTREPRISE): Promise<Entreprise> {
  const { data, error } = await serveur.from("entreprises").select("*").eq("id", id).single();
  if (error) throw error;
  return data as Entreprise;
}

async function membresDe(id: string): Promise<Membre[]> {
  const { data, error } = await serveur.from("membres").select("user_id, role, droits").eq("entreprise_id", id);
  if (error) throw error;
  return data as unknown as Membre[];
}

async function rendre(
  options: { estAdmin?: boolean; moi?: { id: string; email: string }; entreprise?: Entreprise; entreprises?: Entreprise[] } = {},
) {
  const { estAdmin = true, moi = estAdmin ? admin : membre } = options;
  const entreprise = options.entreprise ?? (await ligneEntreprise());
  const rappels = {
    onEntrepriseModifiee: vi.fn(),
    onProfilModifie: vi.fn(),
    rechargerEntreprises: vi.fn(),
    deconnexion: vi.fn(),
    changerEntreprise: vi.fn(),
  };
  const contexte: Contexte = {
    ...CONTEXTE_VIDE,
    admin: estAdmin,
    session: { user: { id: moi.id, email: moi.email } } as Contexte["session"],
    profil: { id: moi.id, nom: "Camille", email: moi.email, couleur: "#38B6FF" },
    entreprise,
    entreprises: options.entreprises ?? [entreprise],
    membres: await membresDe(entreprise.id),
    rechargerEntreprises: rappels.rechargerEntreprises,
    deconnexion: rappels.deconnexion,
    changerEntreprise: rappels.changerEntreprise,
  };
  render(
    <ContexteApp.Provider value={contexte}>
      <Reglages onEntrepriseModifiee={rappels.onEntrepriseModifiee} onProfilModifie={rappels.onProfilModifie} outils={outils} />
      <Toasts />
    </ContexteApp.Provider>,
  );
  return rappels;
}

const onglet = (nom: string) => fireEvent.click(screen.getByRole("tab", { name: nom }));
const champ = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const taper = (label: string, valeur: string) => fireEvent.change(champ(label), { target: { value: valeur } });

async function seConnecter(email: string, motDePasse: string) {
  const { error } = await base.auth.signInWithPassword({ email, password: motDePasse });
  if (error) throw error;
}

const MOT_DE_PASSE_ESSAI = "mot-de-passe-essai";

/** A confirmed account of its own, for the cases that change or delete the signed-in user. */
async function nouveauCompte(prefixe: string): Promise<{ id: string; email: string }> {
  const { data, error } = await serveur.auth.admin.createUser({
    email: `${prefixe}-${crypto.randomUUID().slice(0, 8)}@essai.fr`,
    password: MOT_DE_PASSE_ESSAI,
    email_confirm: true,
  });
  if (error) throw error;
  return { id: data.user.id, email: data.user.email! };
}

beforeAll(async () => {
  ({ id: ENTREPRISE, retirer: retirerEntreprise } = await creerEntreprisePropre("Essai réglages"));
  serveur = createClient(url, cleService, { auth: { persistSession: false, autoRefreshToken: false } });
});

beforeEach(async () => {
  await seConnecter(admin.email, admin.motDePasse);
  pont = installerPontFactice((a) => (a.nom === "plugin:dialog|message" ? true : null));
});

afterEach(async () => {
  retirerPont();
  viderCache();
  await serveur
    .from("entreprises")
    .update({ nom: "Essai réglages", urssaf_taux: null, delai_paiement: 30, modules: [], logo_url: null, siret: null })
    .eq("id", ENTREPRISE);
});

afterAll(async () => {
  await base.removeAllChannels();
  await base.auth.signOut();
  await retirerEntreprise();
});

describe("page Réglages", () => {
  test("the firm's copy: unsaved marker across tabs, typed rate and delay, one save of every field", async () => {
    const rappels = await rendre();
    expect(screen.getAllByRole("tab").map((t) => t.textContent)).toEqual([
      "Entreprise",
      "Factures & compta",
      "Modules",
      "Mon compte",
      "IA & cet ordinateur",
    ]);
    expect(screen.queryByText("Modifications pas encore enregistrées")).toBeNull();
    taper("Nom", "Atelier Réglé");
    onglet("Factures & compta");
    expect(screen.getByText("Modifications pas encore enregistrées")).toBeTruthy();
    taper("Taux URSSAF (%)", "20,5");
    taper("Délai de paiement (jours)", "45j");
    expect(champ("Délai de paiement (jours)").value).toBe("45");
    onglet("Mon compte");
    expect(screen.queryByText("Modifications pas encore enregistrées"), "no marker where there is no save button").toBeNull();
    onglet("Entreprise");
    expect(champ("Nom").value, "the change survives the tab switch").toBe("Atelier Réglé");
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Entreprise enregistrée", {}, ATTENTE);
    expect(await ligneEntreprise()).toMatchObject({ nom: "Atelier Réglé", urssaf_taux: 20.5, delai_paiement: 45 });
    expect(rappels.onEntrepriseModifiee).toHaveBeenCalledWith(expect.objectContaining({ id: ENTREPRISE, nom: "Atelier Réglé" }));
    expect(rappels.rechargerEntreprises).toHaveBeenCalled();
    expect(screen.queryByText("Modifications pas encore enregistrées")).toBeNull();

    onglet("Factures & compta");
    taper("Taux URSSAF (%)", "");
    taper("Délai de paiement (jours)", "");
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    await waitFor(async () => expect(await ligneEntreprise()).toMatchObject({ urssaf_taux: null, delai_paiement: 0 }), ATTENTE);
  });

  test("a save the service refuses toasts its message and keeps the copy unsaved", async () => {
    await seConnecter(membre.email, membre.motDePasse);
    const rappels = await rendre({ estAdmin: true, moi: membre });
    taper("Nom", "Pas à moi");
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Rien n'a été modifié (déjà supprimé, ou tu n'as pas le droit).", {}, ATTENTE);
    expect(screen.queryByText("Entreprise enregistrée")).toBeNull();
    expect(screen.getByText("Modifications pas encore enregistrées")).toBeTruthy();
    expect(champ("Nom").value).toBe("Pas à moi");
    expect(rappels.onEntrepriseModifiee).not.toHaveBeenCalled();
    expect((await ligneEntreprise()).nom).toBe("Essai réglages");
  });

  test("a firm without a name, or with a SIRET that is none, is refused in French before anything is sent", async () => {
    const rappels = await rendre();
    taper("Nom", "   ");
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Donne un nom à ton entreprise.", {}, ATTENTE);
    taper("Nom", "Atelier Réglé");
    onglet("Factures & compta");
    taper("SIRET", "12345678");
    expect(screen.getByRole("alert").textContent).toBe("Un SIRET compte 14 chiffres : « 12345678 » en a 8.");
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(screen.getAllByText("Un SIRET compte 14 chiffres : « 12345678 » en a 8.")).toHaveLength(2), ATTENTE);
    expect(screen.queryByText("Entreprise enregistrée")).toBeNull();
    expect(rappels.onEntrepriseModifiee).not.toHaveBeenCalled();
    expect(await ligneEntreprise()).toMatchObject({ nom: "Essai réglages" });

    taper("SIRET", "732 829 320 00074");
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Enregistrer" }));
    await screen.findByText("Entreprise enregistrée", {}, ATTENTE);
    expect(await ligneEntreprise()).toMatchObject({ nom: "Atelier Réglé", siret: "732 829 320 00074" });
  });

  test("a module turned off then on again is saved at once, at the end of the list", async () => {
    const rappels = await rendre();
    onglet("Modules");
    expect(screen.getByText(`${IDS.length} sur ${IDS.length}`)).toBeTruthy();
    const interrupteur = screen.getByRole("switch", { name: "Module planning" });
    fireEvent.click(interrupteur);
    expect(interrupteur.getAttribute("aria-checked"), "shown at once").toBe("false");
    await waitFor(async () => expect((await ligneEntreprise()).modules).toEqual(["taches", "chat", "compta"]), ATTENTE);
    fireEvent.click(interrupteur);
    await waitFor(async () => expect((await ligneEntreprise()).modules).toEqual(["taches", "chat", "compta", "planning"]), ATTENTE);
    expect(rappels.rechargerEntreprises).toHaveBeenCalledTimes(2);
  });

  test("a logo that is a picture is stored under the firm's folder; a file that is not one is refused", async () => {
    const fichiers: Record<string, Uint8Array> = {
      "/tmp/faux.png": new TextEncoder().encode("pas une image"),
      "/tmp/vrai.png": PNG_MINIMAL,
    };
    let choisi = "/tmp/faux.png";
    const repondeur: Repondeur = (a) => {
      if (a.nom === "plugin:dialog|open") return choisi;
      if (a.nom === "lire_fichier") return base64DOctets(fichiers[(a.args as { chemin: string }).chemin]);
      return null;
    };
    pont.repondre(repondeur);
    await rendre();
    fireEvent.click(screen.getByRole("button", { name: "Ajouter un logo" }));
    await screen.findByText("Ce fichier n'est pas une image : choisis un PNG, un JPG, un SVG ou un WebP.", {}, ATTENTE);
    expect((await serveur.storage.from("ostrel").list(ENTREPRISE)).data?.filter((f) => f.name.startsWith("logo-"))).toEqual([]);

    choisi = "/tmp/vrai.png";
    fireEvent.click(screen.getByRole("button", { name: "Ajouter un logo" }));
    await screen.findByText("Logo envoyé : pense à enregistrer", {}, ATTENTE);
    const texte = (await screen.findByText(/^logo .+\/logo-\d+\.png$/)).textContent!;
    const chemin = texte.replace(/^logo /, "");
    expect(chemin).toMatch(new RegExp(`^${ENTREPRISE}/logo-\\d+\\.png$`));
    const { data } = await serveur.storage.from("ostrel").download(chemin);
    expect(new Uint8Array(await data!.arrayBuffer())).toEqual(PNG_MINIMAL);
    expect(screen.getByText("Modifications pas encore enregistrées")).toBeTruthy();
    const filtres = pont.appelsDe("plugin:dialog|open")[0].args as { filters: { name: string; extensions: string[] }[] };
    expect(filtres.filters).toEqual([{ name: "Image", extensions: ["png", "jpg", "jpeg", "svg", "webp"] }]);
  });

  test("a member sees only his account and this computer, and opens on his account", async () => {
    await seConnecter(membre.email, membre.motDePasse);
    await rendre({ estAdmin: false });
    expect(screen.getAllByRole("tab").map((t) => t.textContent)).toEqual(["Mon compte", "IA & cet ordinateur"]);
    expect(screen.getByRole("tab", { name: "Mon compte" }).getAttribute("aria-selected")).toBe("true");
    window.dispatchEvent(new CustomEvent("vestrio-onglet-reglages", { detail: "factures" }));
    expect(screen.getByRole("tab", { name: "Mon compte" }).getAttribute("aria-selected"), "a tab he may not see stays closed").toBe("true");
    window.dispatchEvent(new CustomEvent("vestrio-onglet-reglages", { detail: "app" }));
    await waitFor(() => expect(screen.getByRole("tab", { name: "IA & cet ordinateur" }).getAttribute("aria-selected")).toBe("true"));
  });

  test("the firm's last admin cannot leave: the toast shows and nothing is asked nor called", async () => {
    const rappels = await rendre();
    onglet("Mon compte");
    expect(screen.getByText("Tu es le seul admin : nomme d'abord quelqu'un d'autre admin dans Équipe.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Quitter Essai réglages" }));
    await screen.findByText("Nomme un autre admin avant de partir (Équipe › Modifier l'accès).", {}, ATTENTE);
    expect(pont.appelsDe("plugin:dialog|message")).toEqual([]);
    expect((await membresDe(ENTREPRISE)).some((m) => m.user_id === admin.id)).toBe(true);
    expect(rappels.changerEntreprise).not.toHaveBeenCalled();
  });

  test("a member leaves the firm after the confirmation, and goes back to the choice of firm", async () => {
    await seConnecter(membre.email, membre.motDePasse);
    try {
      const rappels = await rendre({ estAdmin: false });
      expect(screen.getByText("Tu n'y auras plus accès. Pour revenir, il faudra une nouvelle demande.")).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: "Quitter Essai réglages" }));
      await screen.findByText("Tu as quitté Essai réglages", {}, ATTENTE);
      expect((pont.appelsDe("plugin:dialog|message")[0].args as { message: string }).message).toBe(
        "Quitter Essai réglages ? Tu n'auras plus accès à ses données. Pour revenir, il faudra refaire une demande avec un code.",
      );
      expect((await membresDe(ENTREPRISE)).map((m) => m.user_id)).toEqual([admin.id]);
      expect(rappels.rechargerEntreprises).toHaveBeenCalled();
      expect(rappels.changerEntreprise).toHaveBeenCalled();
    } finally {
      await serveur
        .from("membres")
        .insert({ entreprise_id: ENTREPRISE, user_id: membre.id, role: "membre", droits: ["planning", "taches", "chat"] });
    }
  });

  test("the profile's name and colour are saved at once, the button enabled only by a change", async () => {
    const { data: avant } = await serveur.from("profils").select("nom, couleur").eq("id", admin.id).single();
    try {
      const rappels = await rendre();
      onglet("Mon compte");
      const enregistrer = within(screen.getByText("Mon profil").closest("section")!).getByRole("button", {
        name: "Enregistrer",
      }) as HTMLButtonElement;
      expect(enregistrer.disabled).toBe(true);
      taper("Prénom", "Camille R.");
      fireEvent.click(screen.getByRole("radio", { name: "#8B5CF6" }));
      expect(enregistrer.disabled).toBe(false);
      fireEvent.click(enregistrer);
      await screen.findByText("Profil enregistré", {}, ATTENTE);
      expect((await serveur.from("profils").select("nom, couleur").eq("id", admin.id).single()).data).toEqual({
        nom: "Camille R.",
        couleur: "#8B5CF6",
      });
      expect(rappels.onProfilModifie).toHaveBeenCalledWith(
        expect.objectContaining({ id: admin.id, nom: "Camille R.", couleur: "#8B5CF6" }),
      );
      expect(enregistrer.disabled).toBe(true);
    } finally {
      await serveur.from("profils").update(avant!).eq("id", admin.id);
    }
  });

  test("the password is changed on the service for the signed-in user, from eight characters", async () => {
    const moi = await nouveauCompte("mdp");
    try {
      await seConnecter(moi.email, MOT_DE_PASSE_ESSAI);
      await rendre({ moi });
      onglet("Mon compte");
      fireEvent.click(screen.getByRole("button", { name: "Changer de mot de passe" }));
      const valider = screen.getByRole("button", { name: "Valider" }) as HTMLButtonElement;
      taper("Nouveau mot de passe", "sept-7c");
      expect(valider.disabled, "seven characters").toBe(true);
      taper("Nouveau mot de passe", "nouveau-secret-2027");
      expect(valider.disabled).toBe(false);
      fireEvent.click(valider);
      await screen.findByText("Mot de passe changé", {}, ATTENTE);
      expect(screen.queryByLabelText("Nouveau mot de passe"), "the field closes").toBeNull();
      await base.auth.signOut();
      const ancien = await base.auth.signInWithPassword({ email: moi.email, password: MOT_DE_PASSE_ESSAI });
      expect(ancien.error, "the old password no longer opens the account").not.toBeNull();
      await seConnecter(moi.email, "nouveau-secret-2027");
    } finally {
      await serveur.auth.admin.deleteUser(moi.id).catch(() => {});
    }
  });

  test("deleting one's account: blocked while the only admin of a shared firm, then only his own account goes", async () => {
    const moi = await nouveauCompte("partant");
    const seule = crypto.randomUUID();
    await serveur.from("entreprises").insert({ id: seule, nom: "Solo Partant", slug: `essai-${seule.slice(0, 8)}` });
    await serveur.from("membres").insert([
      { entreprise_id: seule, user_id: moi.id, role: "admin" },
      { entreprise_id: ENTREPRISE, user_id: moi.id, role: "admin" },
    ]);
    await serveur.from("membres").update({ role: "membre" }).eq("entreprise_id", ENTREPRISE).eq("user_id", admin.id);
    try {
      await seConnecter(moi.email, MOT_DE_PASSE_ESSAI);
      const firmes = [await ligneEntreprise(seule), await ligneEntreprise()];
      const rappels = await rendre({ moi, entreprise: firmes[0], entreprises: firmes });
      onglet("Mon compte");
      fireEvent.click(screen.getByRole("button", { name: "Supprimer mon compte" }));
      const modale = within(screen.getByRole("dialog"));
      await modale.findByText("Nomme d'abord un autre admin dans Essai réglages (Réglages › Équipe).", {}, ATTENTE);
      expect(modale.getByText("Solo Partant est supprimée avec toutes ses données (tu en es le seul membre).")).toBeTruthy();
      fireEvent.change(modale.getByPlaceholderText("SUPPRIMER"), { target: { value: "supprimer" } });
      expect((modale.getByPlaceholderText("SUPPRIMER") as HTMLInputElement).value).toBe("SUPPRIMER");
      const bouton = modale.getByRole("button", { name: "Supprimer définitivement" }) as HTMLButtonElement;
      expect(bouton.disabled, "a blocked firm disables the deletion").toBe(true);
      fireEvent.click(modale.getByRole("button", { name: "Ce que deviennent tes données : politique de confidentialité" }));
      fireEvent.click(within(screen.getByRole("dialog", { name: "confidentialité" })).getByRole("button", { name: "Fermer" }));
      expect(screen.queryByRole("dialog", { name: "confidentialité" })).toBeNull();
      fireEvent.click(modale.getByRole("button", { name: "Annuler" }));

      await serveur.from("membres").update({ role: "admin" }).eq("entreprise_id", ENTREPRISE).eq("user_id", admin.id);
      fireEvent.click(screen.getByRole("button", { name: "Supprimer mon compte" }));
      const seconde = within(screen.getByRole("dialog"));
      await seconde.findByText("Tu quittes Essai réglages : l'équipe garde ses données.", {}, ATTENTE);
      const definitif = seconde.getByRole("button", { name: "Supprimer définitivement" }) as HTMLButtonElement;
      expect(definitif.disabled, "nothing typed yet").toBe(true);
      fireEvent.change(seconde.getByPlaceholderText("SUPPRIMER"), { target: { value: "supprimer" } });
      expect(definitif.disabled).toBe(false);
      fireEvent.click(definitif);
      await screen.findByText("Ton compte est supprimé", {}, ATTENTE);
      expect(rappels.deconnexion).toHaveBeenCalled();
      expect((await serveur.auth.admin.getUserById(moi.id)).data.user, "his account is gone").toBeNull();
      expect((await serveur.from("entreprises").select("id").eq("id", seule)).data, "with the firm he was alone in").toEqual([]);
      const restants = (await membresDe(ENTREPRISE)).map((m) => m.user_id).sort();
      expect(restants, "the shared firm keeps its other members").toEqual([admin.id, membre.id].sort());
    } finally {
      await serveur.from("membres").update({ role: "admin" }).eq("entreprise_id", ENTREPRISE).eq("user_id", admin.id);
      await serveur.from("entreprises").delete().eq("id", seule);
      await serveur.auth.admin.deleteUser(moi.id).catch(() => {});
    }
  });
});
