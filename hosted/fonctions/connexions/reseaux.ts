// The social networks (Meta for Instagram and Facebook, TikTok), reached through the firm's own app
// at each of them: the app is checked once, then the user authorises it in the browser and the
// network sends them back to this function with a code. The actions talk to a network through this
// one shape; the local stand-in answers from the simulation below, and a deployment hands the real
// calls (the app's secret read on the server) to `traiter`.
import type { ReponseFournisseur } from "./fournisseur.ts";

export interface AppReseau {
  id: string;
  secret: string;
}

export interface Reseau {
  verifierApp(app: AppReseau): Promise<ReponseFournisseur<{ ok: true }>>;
  /** Where the browser goes to authorise the app; the network then sends it to `retour` with `code` and `state`. */
  adresseAutorisation(app: AppReseau, retour: string, etat: string): string;
  /** The account the code opens and its access token. */
  echanger(app: AppReseau, code: string, retour: string): Promise<ReponseFournisseur<{ compte: string; jeton: string }>>;
}

const CODE_SIMULE = "sim_";

const avecParametres = (adresse: string, parametres: Record<string, string>) => {
  const url = new URL(adresse);
  for (const [cle, valeur] of Object.entries(parametres)) url.searchParams.set(cle, valeur);
  return url.toString();
};

/**
 * A network that accepts an app whose id and secret look like its own, authorises at once (its
 * authorisation address is the return address with a code) and opens the account named after the firm.
 */
function reseauSimule(formeId: RegExp, formeSecret: RegExp, compte: (app: AppReseau) => Promise<string>): Reseau {
  return {
    verifierApp: async (app) => (formeId.test(app.id) && formeSecret.test(app.secret) ? { ok: true } : { code: "cle_invalide" }),
    adresseAutorisation: (_app, retour, etat) => avecParametres(retour, { code: `${CODE_SIMULE}${crypto.randomUUID()}`, state: etat }),
    echanger: async (app, code) =>
      code.startsWith(CODE_SIMULE) ? { compte: await compte(app), jeton: `sim-${crypto.randomUUID()}` } : { code: "cle_invalide" },
  };
}

export const metaSimule = (nom: () => Promise<string>) =>
  reseauSimule(/^\d{15,17}$/, /^[0-9a-f]{32}$/, async () => `${await nom()} · Instagram & Facebook`);
export const tiktokSimule = (nom: () => Promise<string>) =>
  reseauSimule(
    /^[a-z0-9]{16,20}$/,
    /^[A-Za-z0-9]{32}$/,
    async () =>
      `@${(await nom())
        .normalize("NFD")
        .replace(/[^A-Za-z0-9]/g, "")
        .toLowerCase()}`,
  );
