// The main screen's header: launcher, current app and its tabs, search bar, bell, "Créer" and account menus.
import { useRef, useState } from "react";
import { Avatar, Bouton, Icone, useContexte, useFermeture } from "../../kit";
import type { Appli } from "../catalogue";
import { LogoAppli, LogoEntreprise, SymboleAppli } from "../identite";
import { pageVisible } from "../modules";
import { TuileAppli } from "../../kit/TuileAppli";
import { Cloche } from "./Cloche";
import { MENU_CREER, ongletActif, paramEffectif } from "./navigation";
import { touchePrincipale } from "./raccourcis";
import styles from "./principal.module.css";

export interface ProprietesEntete {
  appli: Appli | undefined;
  page: string;
  param: string | null;
  version: string;
  menuCreer: boolean;
  setMenuCreer: (ouvert: boolean) => void;
  onLanceur: () => void;
  onRecherche: () => void;
}

function Nombre({ n }: { n: number }) {
  return n > 0 ? <span className={styles.pastille}>{n}</span> : null;
}

export function Entete({ appli, page, param, version, menuCreer, setMenuCreer, onLanceur, onRecherche }: ProprietesEntete) {
  const ctx = useContexte();
  const { entreprise, profil, badges, aller, creer } = ctx;
  const [plus, setPlus] = useState(false);
  const [compte, setCompte] = useState(false);
  const zonePlus = useRef<HTMLDivElement>(null);
  const zoneCreer = useRef<HTMLDivElement>(null);
  const zoneCompte = useRef<HTMLDivElement>(null);
  useFermeture(plus, () => setPlus(false), { zones: [zonePlus], echap: false });
  useFermeture(menuCreer, () => setMenuCreer(false), { zones: [zoneCreer], echap: false });
  useFermeture(compte, () => setCompte(false), { zones: [zoneCompte], echap: false });

  const effectif = paramEffectif(page, param, entreprise?.slug);
  const onglets = appli?.onglets ?? [];
  const ordinaires = onglets.filter((t) => !t.plus);
  const enPlus = onglets.filter((t) => t.plus);
  const plusActif = enPlus.find((t) => ongletActif(t, onglets, page, effectif));
  const nomComplet = `${entreprise?.nom ?? ""} · ${profil?.nom ?? ""}`;

  return (
    <header className={styles.entete}>
      <button type="button" className={`bouton discret ${styles.enteteLanceur}`} title="Toutes les applications" onClick={onLanceur}>
        <SymboleAppli taille={26} />
      </button>
      {appli && (
        <button
          type="button"
          className={`bouton discret ${styles.enteteAppli}`}
          onClick={() => aller(appli.onglets[0].id, appli.onglets[0].param ?? null)}
        >
          <TuileAppli appli={appli} taille={22} tuile={false} />
          <span>{appli.nom}</span>
        </button>
      )}
      {onglets.length > 1 && (
        <nav className={styles.enteteOnglets} aria-label="Onglets de l'application">
          {ordinaires.map((t) => (
            <button
              key={`${t.id}:${t.param ?? ""}`}
              type="button"
              className={ongletActif(t, onglets, page, effectif) ? `${styles.enteteOnglet} ${styles.actif}` : styles.enteteOnglet}
              aria-current={ongletActif(t, onglets, page, effectif) ? "page" : undefined}
              onClick={() => aller(t.id, t.param ?? null)}
            >
              {t.nom}
              {t.badge && <Nombre n={badges[t.badge] ?? 0} />}
            </button>
          ))}
          {enPlus.length > 0 && (
            <div className={styles.entetePlus} ref={zonePlus}>
              <button
                type="button"
                className={plusActif ? `${styles.enteteOnglet} ${styles.actif}` : styles.enteteOnglet}
                onClick={() => setPlus(!plus)}
              >
                {plusActif?.nom ?? "Plus"} <Icone nom="bas" taille={14} />
              </button>
              {plus && (
                <div className={styles.menu} role="menu">
                  {enPlus.map((t) => (
                    <button
                      key={`${t.id}:${t.param ?? ""}`}
                      type="button"
                      role="menuitem"
                      onClick={() => {
                        setPlus(false);
                        aller(t.id, t.param ?? null);
                      }}
                    >
                      {t.nom}
                    </button>
                  ))}
                </div>
              )}
            </div>
          )}
        </nav>
      )}
      <span className={styles.enteteEspace} />
      <button type="button" className={styles.enteteRecherche} title="Rechercher" aria-label="Rechercher" onClick={onRecherche}>
        <Icone nom="recherche" taille={16} />
        <span>Rechercher</span>
        <kbd>{touchePrincipale() === "⌘" ? "⌘K" : "Ctrl K"}</kbd>
      </button>
      <Cloche />
      <div className={styles.enteteCreer} ref={zoneCreer}>
        <Bouton variante="principal" icone="plus" onClick={() => setMenuCreer(!menuCreer)}>
          Créer
        </Bouton>
        {menuCreer && (
          <div className={styles.menu} role="menu" aria-label="Créer">
            {MENU_CREER.filter((e) => pageVisible(entreprise, e.page)).map((e) => (
              <button key={e.quoi} type="button" role="menuitem" onClick={() => creer(e.quoi)}>
                <Icone nom={e.icone} taille={16} />
                {e.nom}
              </button>
            ))}
          </div>
        )}
      </div>
      <div className={styles.enteteCompte} ref={zoneCompte}>
        <button type="button" className="bouton discret" title={nomComplet} onClick={() => setCompte(!compte)}>
          <LogoEntreprise entreprise={entreprise} hauteur={18} />
          <Avatar nom={profil?.nom} couleur={profil?.couleur} taille={28} />
        </button>
        {compte && (
          <div className={`${styles.menu} ${styles.menuCompte}`} role="menu">
            <div className={styles.menuCompteTete}>
              <Avatar nom={profil?.nom} couleur={profil?.couleur} taille={34} />
              <span>
                <strong>{profil?.nom}</strong>
                <span className="doux">{entreprise?.nom}</span>
              </span>
            </div>
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setCompte(false);
                aller("reglages");
              }}
            >
              Entreprise & compte
            </button>
            {pageVisible(entreprise, "equipe") && (
              <button
                type="button"
                role="menuitem"
                onClick={() => {
                  setCompte(false);
                  aller("equipe");
                }}
              >
                Équipe et accès
              </button>
            )}
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setCompte(false);
                ctx.changerEntreprise();
              }}
            >
              Changer d'entreprise
            </button>
            <footer className={styles.menuComptePied}>
              <LogoAppli hauteur={13} by={false} />
              <span className="doux">{version}</span>
            </footer>
          </div>
        )}
      </div>
    </header>
  );
}
