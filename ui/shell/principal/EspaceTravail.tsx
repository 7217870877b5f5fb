// The working screen of one open firm: navigation, header, side bar, window tabs, pages and workers.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { commandesNatives, useDemandesAdhesion } from "../../donnees";
import { ContexteApp, type Contexte, type Entreprise, type Profil } from "../../kit";
import { AjouterAppli } from "../AjouterAppli";
import { applisVisibles, type Appli } from "../catalogue";
import { Lanceur } from "../Lanceur";
import { droitsDuMembre, fixerDroits, pageVisible } from "../modules";
import { AideRaccourcis } from "./AideRaccourcis";
import { BarreApplis, BarreOnglets } from "./Barres";
import { useBadges, useRappelsBureau } from "./crochets";
import { Entete } from "./Entete";
import {
  appliCourante,
  choisirOnglet,
  cibleIntention,
  fermerOnglet,
  NAVIGATION_INITIALE,
  naviguer,
  sansPagesCachees,
  type EtatNavigation,
} from "./navigation";
import { DEBUT_PRECHARGEMENT_MS, prechargerPages } from "./pagesDifferees";
import { deciderTouche, estChampSaisie, voileAffiche } from "./raccourcis";
import { RechercheGlobale } from "./RechercheGlobale";
import { AffichagePage, Travailleurs } from "./registre";
import styles from "./principal.module.css";

export interface ProprietesEspace {
  ctx: Contexte;
  onEntrepriseModifiee: (e: Entreprise) => void;
  onProfilModifie: (p: Profil) => void;
}

export const TITRE_FENETRE = " — Vestrio";

export function EspaceTravail({ ctx, onEntrepriseModifiee, onProfilModifie }: ProprietesEspace) {
  const droits = droitsDuMembre(ctx.membres, ctx.session?.user.id);
  fixerDroits(droits);
  // the rights follow the member's row live: a new list makes a new `visible`, which closes the pages it hides
  const cleDroits = droits === null ? "*" : droits.join(",");
  const entreprise = ctx.entreprise;
  const userId = ctx.session?.user.id;
  const [nav, setNav] = useState<EtatNavigation>(NAVIGATION_INITIALE);
  const [intention, setIntention] = useState<Contexte["intention"]>(null);
  const [version, setVersion] = useState("");
  const [lanceur, setLanceur] = useState(false);
  const [ajout, setAjout] = useState(false);
  const [menuCreer, setMenuCreer] = useState(false);
  const [recherche, setRecherche] = useState(false);
  const [aide, setAide] = useState(false);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const visible = useCallback((page: string) => pageVisible(entreprise, page), [entreprise, cleDroits]);
  const aller = useCallback(
    (page: string, param?: string | null, nouvelOnglet = false) => {
      const maintenant = Date.now();
      setNav((n) => naviguer(n, page, param, nouvelOnglet, visible, maintenant));
    },
    [visible],
  );
  const creer = useCallback(
    (quoi: string, donnees?: unknown) => {
      const cible = cibleIntention(quoi);
      if (!cible) return;
      aller(cible.page, cible.param ?? null);
      setIntention({ quoi, n: Date.now(), donnees });
      setMenuCreer(false);
    },
    [aller],
  );

  const applis = applisVisibles(entreprise);
  const ouvrir = useCallback(
    (a: Appli, nouvelOnglet = false) => {
      aller(a.onglets[0].id, a.onglets[0].param ?? null, nouvelOnglet);
      setLanceur(false);
    },
    [aller],
  );

  const badgesBase = useBadges(entreprise?.id, entreprise?.slug, userId);
  const demandes = useDemandesAdhesion(ctx.admin ? entreprise?.id : null).nombre;
  const badges = useMemo(() => ({ ...badgesBase, demandes: ctx.admin ? demandes : 0 }), [badgesBase, demandes, ctx.admin]);
  useRappelsBureau(entreprise?.id, entreprise?.nom ?? "", userId);

  const contexte = useMemo<Contexte>(
    () => ({
      ...ctx,
      aller,
      creer,
      intention,
      applis,
      ouvrirAppli: (id: string) => {
        const a = applis.find((x) => x.id === id);
        if (a) ouvrir(a);
      },
      badges,
      voit: visible,
    }),
    [ctx, aller, creer, intention, applis, ouvrir, badges, visible],
  );

  // once, when the screen first shows: a re-read of the firm's row must not send the user back to the address's page
  const allerAuDebut = useRef(aller);
  useEffect(() => {
    commandesNatives.systeme.version().then(
      (v) => setVersion(typeof v === "string" ? v : ""),
      () => {},
    );
    const adresse = new URLSearchParams(window.location.search);
    const page = adresse.get("page");
    if (page) allerAuDebut.current(page, adresse.get("param"));
    const minuteur = setTimeout(prechargerPages, DEBUT_PRECHARGEMENT_MS);
    return () => clearTimeout(minuteur);
  }, []);

  useEffect(() => {
    setNav((n) => sansPagesCachees(n, visible));
  }, [entreprise, visible]);

  const nom = entreprise?.nom;
  useEffect(() => {
    document.title = `${nom ?? ""}${TITRE_FENETRE}`;
    return () => {
      document.title = "Vestrio";
    };
  }, [nom]);

  const etatTouches = useRef({ g: null as number | null });
  const voile = lanceur || ajout || recherche || aide;
  useEffect(() => {
    const surTouche = (e: KeyboardEvent) => {
      const mod = e.metaKey || e.ctrlKey;
      const touche = e.key.toLowerCase();
      if (mod && touche === "k") {
        e.preventDefault();
        setRecherche((r) => !r);
        return;
      }
      if (mod && touche === "t") {
        e.preventDefault();
        aller("accueil", null, true);
        return;
      }
      if (mod && touche === "w") {
        e.preventDefault();
        setNav((n) => fermerOnglet(n, n.actif));
        return;
      }
      if (e.key === "Escape") setLanceur(false);
      const decision = deciderTouche(
        {
          key: e.key,
          metaKey: e.metaKey,
          ctrlKey: e.ctrlKey,
          altKey: e.altKey,
          repeat: e.repeat,
          defaultPrevented: e.defaultPrevented,
          dansChamp: estChampSaisie(e.target),
        },
        { g: etatTouches.current.g, aideOuverte: aide, voileOuvert: voile || menuCreer || voileAffiche() },
        Date.now(),
        visible,
      );
      if (decision.effet === "rien") return;
      etatTouches.current.g = decision.effet === "g" ? decision.quand : null;
      if ("empecher" in decision) e.preventDefault();
      if (decision.effet === "aide") setAide(decision.ouvrir);
      else if (decision.effet === "aller") aller(decision.page, decision.param ?? null);
      else if (decision.effet === "creer") setMenuCreer(true);
    };
    window.addEventListener("keydown", surTouche);
    return () => window.removeEventListener("keydown", surTouche);
  }, [aller, visible, voile, aide, menuCreer]);

  const actuelle = appliCourante(applis, nav.page, nav.param, entreprise?.slug);
  const pageCourante = (page: string) => (
    <AffichagePage
      page={page}
      param={nav.param ?? null}
      courante={nav.page === page}
      onEntrepriseModifiee={onEntrepriseModifiee}
      onProfilModifie={onProfilModifie}
    />
  );

  return (
    <ContexteApp.Provider value={contexte}>
      <div className={styles.espaceTravail}>
        <Entete
          appli={actuelle}
          page={nav.page}
          param={nav.param ?? null}
          version={version}
          menuCreer={menuCreer}
          setMenuCreer={setMenuCreer}
          onLanceur={() => setLanceur((l) => !l)}
          onRecherche={() => setRecherche(true)}
        />
        <div className={styles.espaceCorps}>
          <BarreApplis applis={applis} actuelle={actuelle?.id} badges={badges} onOuvrir={ouvrir} />
          <div className={styles.espacePrincipal}>
            <BarreOnglets
              onglets={nav.onglets}
              actif={nav.actif}
              onChoisir={(id) => setNav((n) => choisirOnglet(n, id))}
              onFermer={(id) => setNav((n) => fermerOnglet(n, id))}
              onNouveau={() => aller("accueil", null, true)}
            />
            <main className={styles.zonePage}>
              {nav.page !== "creer" && (
                <div key={`${nav.actif}:${nav.page}`} className={styles.pageCourante}>
                  {pageCourante(nav.page)}
                </div>
              )}
              {nav.creationGardee && (
                <div className={styles.pageCourante} hidden={nav.page !== "creer"}>
                  {pageCourante("creer")}
                </div>
              )}
            </main>
          </div>
        </div>
        <Travailleurs />
        {lanceur && (
          <Lanceur
            applis={applis}
            badges={badges}
            actuelle={actuelle?.id}
            admin={ctx.admin}
            onOuvrir={(a) => ouvrir(a)}
            onFermer={() => setLanceur(false)}
            onAjouter={() => {
              setLanceur(false);
              setAjout(true);
            }}
          />
        )}
        {ajout && <AjouterAppli onFermer={() => setAjout(false)} />}
        {recherche && <RechercheGlobale onFermer={() => setRecherche(false)} />}
        {aide && <AideRaccourcis visible={visible} onFermer={() => setAide(false)} />}
      </div>
    </ContexteApp.Provider>
  );
}
