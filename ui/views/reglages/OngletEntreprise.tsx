// The "Entreprise" tab: identity and logos, the app's look, the activities with their links, the
// network accounts. Everything changes the firm's copy, saved with the page's button.
import type { ComponentType } from "react";
import { Bouton, Carte, themeEntreprise, type Entreprise } from "../../kit";
import { ChampTexte } from "./ChampTexte";
import { ACTIVITES, AMBIANCES, COMPTES_RESEAUX, type CleLien } from "./regles";
import styles from "./reglages.module.css";

export type ComposantLogo = ComponentType<{ entreprise: Entreprise | null; hauteur?: number; sombre?: boolean }>;

const objet = (v: unknown): Record<string, string> =>
  v && typeof v === "object" && !Array.isArray(v) ? (v as Record<string, string>) : {};

export function OngletEntreprise({
  copie,
  changer,
  envoyerLogo,
  Logo,
}: {
  copie: Entreprise;
  changer: (patch: Partial<Entreprise>) => void;
  envoyerLogo: (sombre: boolean) => void;
  Logo: ComposantLogo;
}) {
  const theme = themeEntreprise(copie);
  const activites = Array.isArray(copie.activites) ? (copie.activites as string[]) : [];
  const liens = objet(copie.liens);
  const reseaux = objet(copie.reseaux);
  const changerTheme = (patch: Record<string, string>) => changer({ theme: { ...theme, ...patch } });
  const valeurLien = (cle: CleLien) => (cle === "site" ? copie.site : liens[cle]);
  const changerLien = (cle: CleLien, v: string) => (cle === "site" ? changer({ site: v }) : changer({ liens: { ...liens, [cle]: v } }));
  const basculer = (id: string) => changer({ activites: activites.includes(id) ? activites.filter((a) => a !== id) : [...activites, id] });
  const aLogo = typeof copie.logo_url === "string" && copie.logo_url !== "";
  const aLogoSombre = typeof copie.logo_sombre_url === "string" && copie.logo_sombre_url !== "";

  return (
    <>
      <Carte titre="Identité">
        <div className={styles.grille}>
          <ChampTexte label="Nom" valeur={copie.nom} onChange={(nom) => changer({ nom })} />
          <ChampTexte label="En une phrase" valeur={copie.description} onChange={(description) => changer({ description })} />
        </div>
        <div className={styles.ligne}>
          <div className={styles.ligneTextes}>
            <strong>Logo</strong>
            <span>Affiché en haut du menu.</span>
          </div>
          <div className={styles.logo}>
            <Logo entreprise={copie} hauteur={26} sombre={false} />
          </div>
          {copie.slug !== "brenmoor" && copie.slug !== "pelvarin" && (
            <Bouton onClick={() => envoyerLogo(false)}>{aLogo ? "Changer le logo" : "Ajouter un logo"}</Bouton>
          )}
        </div>
        {copie.slug !== "brenmoor" && (
          <div className={styles.ligne}>
            <div className={styles.ligneTextes}>
              <strong>Logo pour fond sombre (facultatif)</strong>
              <span>Utilisé en thème sombre. Sinon, le logo ci-dessus.</span>
            </div>
            {aLogoSombre && (
              <div className={`${styles.logo} ${styles.logoSombre}`}>
                <Logo entreprise={copie} hauteur={26} sombre />
              </div>
            )}
            {aLogoSombre && (
              <Bouton variante="discret" onClick={() => changer({ logo_sombre_url: null })}>
                Retirer
              </Bouton>
            )}
            <Bouton onClick={() => envoyerLogo(true)}>{aLogoSombre ? "Changer" : "Ajouter"}</Bouton>
          </div>
        )}
      </Carte>

      <Carte titre="Apparence de l'app">
        <div className={styles.ligne}>
          <div className={styles.ligneTextes}>
            <strong>Couleur principale</strong>
          </div>
          <input
            type="color"
            aria-label="Couleur principale"
            className={styles.couleur}
            value={theme.accent}
            onChange={(e) => changerTheme({ accent: e.target.value })}
          />
        </div>
        <div className={styles.ligne}>
          <div className={styles.ligneTextes}>
            <strong>Ambiance</strong>
          </div>
          <div className={styles.choix} role="group" aria-label="Ambiance">
            <Bouton
              variante={theme.mode === "clair" ? "principal" : "normal"}
              aria-pressed={theme.mode === "clair"}
              onClick={() => changerTheme({ ...AMBIANCES.clair })}
            >
              Claire
            </Bouton>
            <Bouton
              variante={theme.mode === "sombre" ? "principal" : "normal"}
              aria-pressed={theme.mode === "sombre"}
              onClick={() => changerTheme({ ...AMBIANCES.sombre })}
            >
              Sombre
            </Bouton>
          </div>
        </div>
        <div className={styles.ligne}>
          <div className={styles.ligneTextes}>
            <strong>Police</strong>
          </div>
          <div className={styles.choix} role="group" aria-label="Police">
            <Bouton
              variante={theme.police === "inter" ? "principal" : "normal"}
              aria-pressed={theme.police === "inter"}
              onClick={() => changerTheme({ police: "inter" })}
            >
              Moderne (Inter)
            </Bouton>
            <Bouton
              variante={theme.police === "nunito" ? "principal" : "normal"}
              aria-pressed={theme.police === "nunito"}
              onClick={() => changerTheme({ police: "nunito" })}
            >
              Arrondie (Nunito)
            </Bouton>
          </div>
        </div>
      </Carte>

      <Carte titre="Ce que tu gères">
        <p className={styles.note}>
          Vestrio s'adapte : il te montre les bons outils et les bons chiffres, sur ordinateur et sur téléphone.
        </p>
        <ul className={styles.activites}>
          {ACTIVITES.map((a) => {
            const cochee = activites.includes(a.id);
            return (
              <li key={a.id} className={styles.activite}>
                <label className={styles.case}>
                  <input type="checkbox" checked={cochee} onChange={() => basculer(a.id)} />
                  <span className={styles.ligneTextes}>
                    <strong>{a.nom}</strong>
                    <span>{a.sous}</span>
                  </span>
                </label>
                {cochee && a.lien && (
                  <input
                    className={styles.lien}
                    aria-label={a.nom}
                    value={String(valeurLien(a.lien) ?? "")}
                    placeholder={a.aide}
                    onChange={(e) => changerLien(a.lien!, e.target.value)}
                  />
                )}
              </li>
            );
          })}
        </ul>
      </Carte>

      <Carte titre="Comptes réseaux">
        <div className={styles.grille}>
          {COMPTES_RESEAUX.map((r) => (
            <ChampTexte
              key={r.id}
              label={r.nom}
              valeur={reseaux[r.id]}
              placeholder="@compte"
              onChange={(v) => changer({ reseaux: { ...reseaux, [r.id]: v } })}
            />
          ))}
        </div>
      </Carte>
    </>
  );
}
