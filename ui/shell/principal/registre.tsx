// The pages of the interface: each id bound to its module of `views/`, with the props it receives.
import { lazy, Suspense, type ComponentType } from "react";
import { Vide } from "../../kit";
import { iconeAppli } from "../catalogue";
import { creationPermise, modulesEntreprise, MODULES as CATALOGUE_MODULES } from "../modules";
import { LogoEntreprise } from "../identite";
import { TexteLegal } from "../TexteLegal";
import { aspectOnglet } from "./navigation";
import { EVENEMENT_ONGLET_REGLAGES, ongletReglagesDemande } from "./reglagesDemandes";
import { pageDifferee, prechargerEnPremier, type ChargeurPage } from "./pagesDifferees";

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Module = Record<string, ComponentType<any> | undefined>;
const MODULES = import.meta.glob<Module>(["../../views/*.tsx", "!../../views/*.test.tsx"]);

function chargeurDe(nom: string): (() => Promise<Module>) | undefined {
  return MODULES[`../../views/${nom}.tsx`];
}

export interface ContextePage {
  param: string | null;
  courante: boolean;
  onEntrepriseModifiee: unknown;
  onProfilModifie: unknown;
}

type Props = (c: ContextePage) => Record<string, unknown>;

const aucune: Props = () => ({});
const ouvrir: Props = ({ param }) => ({ ouvrir: param ?? undefined });
// the team page decides rights over the module catalogue, which belongs to the main screen
const catalogue = { modules: CATALOGUE_MODULES, actifs: modulesEntreprise, creation: creationPermise };
// the settings page also shows the firm's logo and the privacy text, and opens on the tab another page asked for
const outilsReglages = {
  catalogue,
  LogoEntreprise,
  TexteLegal,
  ongletDemande: ongletReglagesDemande,
  evenementOnglet: EVENEMENT_ONGLET_REGLAGES,
};

const TABLE: [string, string, Props][] = [
  ["accueil", "Accueil", aucune],
  ["planning", "Planning", ({ param }) => ({ ouvrirNouveau: param === "nouveau" })],
  ["taches", "Taches", ({ param }) => ({ ouvrirNouveau: param === "nouveau", ouvrir: param && param !== "nouveau" ? param : undefined })],
  ["creer", "Creer", ({ param, courante }) => ({ demande: courante ? (param ?? undefined) : undefined })],
  ["caisse", "Caisse", ouvrir],
  ["fidelite", "Fidelite", ouvrir],
  ["achats", "Achats", ouvrir],
  ["temps", "Temps", ouvrir],
  ["signatures", "Signatures", ouvrir],
  ["frais", "Frais", ouvrir],
  ["recues", "Recues", ouvrir],
  ["affaires", "Affaires", ouvrir],
  ["rappels", "Rappels", ouvrir],
  ["sauvegarde", "Sauvegarde", aucune],
  ["posts", "Posts", ouvrir],
  ["skills", "Skills", aucune],
  ["stats", "Stats", ouvrir],
  ["compta", "Compta", ouvrir],
  ["contacts", "Contacts", aucune],
  ["connexions", "Connexions", ouvrir],
  ["mails", "Mails", ouvrir],
  ["produits", "Produits", aucune],
  ["rdv", "RendezVous", aucune],
  ["documents", "Documents", aucune],
  ["pages", "PagesNotion", ouvrir],
  ["chat", "Chat", ouvrir],
  ["equipe", "Equipe", () => ({ catalogue })],
  [
    "reglages",
    "Reglages",
    ({ onEntrepriseModifiee, onProfilModifie }) => ({ onEntrepriseModifiee, onProfilModifie, outils: outilsReglages }),
  ],
];

/** A page id the table does not know (a tab kept by an older version): its tab's name on an empty page. */
function PageInconnue({ page, param }: { page: string; param: string | null }) {
  const { nom, appli } = aspectOnglet(page, param);
  return <Vide icone={appli ? iconeAppli(appli.id) : "appli"} titre={nom} />;
}

export interface EntreeRegistre {
  id: string;
  Composant: ComponentType<Record<string, unknown>> | null;
  props: Props;
}

export const REGISTRE_PAGES: EntreeRegistre[] = TABLE.map(([id, nom, props]) => {
  const charger = chargeurDe(nom);
  return { id, props, Composant: charger ? pageDifferee(charger as ChargeurPage) : null };
});

// The first chart drawn is one long task: it is paid in idle time after start, before any page shows one.
prechargerEnPremier(() => import("../../views/graphique/prechauffage").then((m) => m.prechaufferGraphiques()));
// The first document PDF too: the PDF library, its fonts and the builder's first run, before any page asks for one.
prechargerEnPremier(() => import("../../pdf/prechauffage").then((m) => m.prechaufferPdf()));

export function AffichagePage({ page, ...contexte }: ContextePage & { page: string }) {
  const entree = REGISTRE_PAGES.find((e) => e.id === page);
  if (!entree?.Composant) return <PageInconnue page={page} param={contexte.param} />;
  const { Composant } = entree;
  return <Composant {...entree.props(contexte)} />;
}

const TRAVAILLEURS: [string, string][] = [
  ["RelaisPosts", "RelaisPosts"],
  ["Fidelite", "EnvoiAutoAvis"],
  ["Sauvegarde", "SauvegardeAuto"],
  ["Rappels", "EnvoiAutoRappels"],
  ["TriMails", "TriAutoMails"],
];

const RIEN = () => null;

/** The background workers that exist among the page modules, each loaded without preloading. */
const COMPOSANTS_TRAVAILLEURS = TRAVAILLEURS.flatMap(([module, nom]) => {
  const charger = chargeurDe(module);
  if (!charger) return [];
  return [
    {
      nom,
      Composant: lazy(() =>
        charger().then(
          (m) => ({ default: m[nom] ?? RIEN }),
          () => ({ default: RIEN }),
        ),
      ),
    },
  ];
});

export function Travailleurs() {
  return (
    <Suspense fallback={null}>
      {COMPOSANTS_TRAVAILLEURS.map(({ nom, Composant }) => (
        <Composant key={nom} />
      ))}
    </Suspense>
  );
}
