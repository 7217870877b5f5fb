// The backup page: the whole firm in one zip archive, the history of archives made, the archives
// kept on this computer, the weekly copy and the export of one customer's data. Also the background worker of the weekly copy.
import { useCallback, useEffect, useState } from "react";
import { commandesNatives, useLignes, type SauvegardeLocale } from "../donnees";
import { dansLeBureau } from "../plateforme/pont";
import {
  agirAvecToast,
  Badge,
  Bouton,
  Carte,
  LigneStats,
  Page,
  Tableau,
  Vide,
  toast,
  useContexte,
  useNomMembre,
  type Colonne,
} from "../kit";
import type { Contact } from "../donnees/lignes";
import { Avancement } from "./sauvegarde/Avancement";
import { ChoixClientExport } from "./sauvegarde/ChoixClientExport";
import {
  activerCopie,
  copieActivee,
  copieAutomatique,
  copieMaintenant,
  DELAI_PREMIERE,
  INTERVALLE_AUTO,
  PREFIXE_AUTO,
  texteEchecCopie,
} from "./sauvegarde/copieAuto";
import { nomSauvegarde, tailleLisible } from "./sauvegarde/regles";
import { choisirEmplacement, sauvegardePrete, sauvegarderTout, type EntrepriseSauvegardee, type Progres } from "./sauvegarde/sauvegarder";
import styles from "./sauvegarde/sauvegarde.module.css";

interface LigneHistorique {
  id: string;
  type: "complete" | "auto" | "client";
  contact_nom: string;
  taille: number;
  lignes: number;
  fichiers: number;
  fichiers_manquants: number;
  ordinateur: string;
  fait_par: string | null;
  created_at: string;
}

const PAR_PAGE_LOCALES = 6;

function dateComplete(d: Date): string {
  return d.toLocaleString("fr-FR", { day: "numeric", month: "short", year: "numeric", hour: "2-digit", minute: "2-digit" });
}

export function jourRelatif(quand: number | string, maintenant = Date.now()): string {
  const instant = typeof quand === "number" ? quand * 1000 : new Date(quand).getTime();
  const jours = Math.floor((maintenant - instant) / 86_400_000);
  if (jours <= 0) return "aujourd'hui";
  if (jours === 1) return "hier";
  return `il y a ${jours} j`;
}

const compte = (n: number, mot: string) => `${n.toLocaleString("fr-FR")} ${mot}${n > 1 ? "s" : ""}`;

function useLocales(slug: string | undefined) {
  const [locales, setLocales] = useState<SauvegardeLocale[]>([]);
  const [dossier, setDossier] = useState<string | null>(null);
  const relire = useCallback(async () => {
    if (!slug || !dansLeBureau()) return setLocales([]);
    setLocales(await commandesNatives.sauvegarde.locales(slug).catch(() => []));
  }, [slug]);
  useEffect(() => {
    void relire();
    if (slug && dansLeBureau()) commandesNatives.sauvegarde.dossier(slug).then(setDossier, () => setDossier(null));
  }, [slug, relire]);
  return { locales, dossier, relire };
}

export function CarteCopieAuto({
  entreprise,
  occupe,
  lancer,
  locales,
  dossier,
  actif,
  basculer,
}: {
  entreprise: EntrepriseSauvegardee;
  occupe: boolean;
  lancer: () => void;
  locales: SauvegardeLocale[];
  dossier: string | null;
  actif: boolean;
  basculer: (oui: boolean) => void;
}) {
  const [page, setPage] = useState(0);
  if (!dansLeBureau()) {
    return (
      <Carte titre="Une copie chaque semaine">
        <p className="doux">La copie automatique se fait dans l'app Vestrio pour ordinateur (Mac ou Windows).</p>
      </Carte>
    );
  }
  const ouvrir = (chemin: string) => agirAvecToast(() => commandesNatives.systeme.ouvrirChemin(chemin));
  const pages = Math.max(1, Math.ceil(locales.length / PAR_PAGE_LOCALES));
  const visibles = locales.slice(page * PAR_PAGE_LOCALES, (page + 1) * PAR_PAGE_LOCALES);
  return (
    <Carte
      titre="Une copie chaque semaine"
      actions={
        <label className={styles.interrupteur}>
          <input type="checkbox" checked={actif} onChange={(e) => basculer(e.target.checked)} /> {actif ? "Activée" : "Désactivée"}
        </label>
      }
    >
      <p className="doux">
        Quand Vestrio démarre, si la dernière copie a plus de 7 jours, une nouvelle copie va dans Documents › Brenmoor › Sauvegardes ›{" "}
        {entreprise.slug}. Les 4 dernières sont gardées, les plus anciennes effacées. Ce réglage vaut pour cet ordinateur.
      </p>
      <div className={styles.boutons}>
        <Bouton icone="dossier" disabled={!dossier} onClick={() => dossier && void ouvrir(dossier)}>
          Ouvrir le dossier
        </Bouton>
        <Bouton icone="telecharger" disabled={occupe} onClick={lancer}>
          Faire la copie maintenant
        </Bouton>
      </div>
      {locales.length > 0 && (
        <>
          <ul className={styles.locales} aria-label="Copies sur cet ordinateur">
            {visibles.map((s) => (
              <li key={s.chemin}>
                <button type="button" className={styles.locale} onClick={() => void ouvrir(dossier ?? s.chemin)}>
                  <span className={styles.localeNom}>
                    <strong>{s.nom}</strong>
                    <br />
                    <span className="doux">{dateComplete(new Date(s.date * 1000))}</span>
                  </span>
                  {s.nom.startsWith(PREFIXE_AUTO) && <Badge ton="accent">Auto</Badge>}
                  <span>{tailleLisible(s.taille)}</span>
                </button>
              </li>
            ))}
          </ul>
          <div className={styles.pagination}>
            <span className="doux">
              {locales.length} {locales.length > 1 ? "copies" : "copie"}
            </span>
            {pages > 1 && (
              <span>
                <Bouton variante="discret" taille="petit" disabled={page === 0} onClick={() => setPage(page - 1)}>
                  Précédentes
                </Bouton>
                <Bouton variante="discret" taille="petit" disabled={page >= pages - 1} onClick={() => setPage(page + 1)}>
                  Suivantes
                </Bouton>
              </span>
            )}
          </div>
        </>
      )}
    </Carte>
  );
}

function Historique({ lignes }: { lignes: LigneHistorique[] }) {
  const nomMembre = useNomMembre();
  const colonnes: Colonne<LigneHistorique>[] = [
    {
      titre: "Date",
      tri: (l) => l.created_at,
      rendu: (l) => (
        <span>
          {dateComplete(new Date(l.created_at))}
          <br />
          <span className="doux">{jourRelatif(l.created_at)}</span>
        </span>
      ),
      export: (l) => l.created_at,
    },
    {
      titre: "Type",
      rendu: (l) => (l.type === "client" ? `Client · ${l.contact_nom || "—"}` : l.type === "auto" ? "Automatique" : "Complète"),
      export: (l) => l.type,
    },
    { titre: "Par", rendu: (l) => (l.fait_par ? nomMembre(l.fait_par) : "—"), export: (l) => (l.fait_par ? nomMembre(l.fait_par) : "") },
    { titre: "Taille", nombre: true, tri: (l) => l.taille, rendu: (l) => tailleLisible(l.taille), export: (l) => l.taille },
    { titre: "Lignes", nombre: true, tri: (l) => l.lignes, rendu: (l) => l.lignes.toLocaleString("fr-FR"), export: (l) => l.lignes },
    {
      titre: "Fichiers",
      nombre: true,
      tri: (l) => l.fichiers,
      export: (l) => l.fichiers,
      rendu: (l) => (
        <span>
          {l.fichiers}
          {l.fichiers_manquants > 0 && (
            <>
              {" "}
              <Badge ton="rouge">
                {l.fichiers_manquants} {l.fichiers_manquants > 1 ? "manquants" : "manquant"}
              </Badge>
            </>
          )}
        </span>
      ),
    },
    { titre: "Fichier", rendu: (l) => l.ordinateur, export: (l) => l.ordinateur },
  ];
  return (
    <Carte titre="Historique">
      <Tableau
        lignes={lignes}
        colonnes={colonnes}
        cle={(l) => l.id}
        recherche={(l) => `${l.contact_nom} ${l.ordinateur} ${l.fait_par ? nomMembre(l.fait_par) : ""}`}
        filtres={[
          { id: "complete", nom: "Complètes", test: (l) => l.type === "complete" },
          { id: "auto", nom: "Automatiques", test: (l) => l.type === "auto" },
          { id: "client", nom: "Clients", test: (l) => l.type === "client" },
        ]}
        triInitial={{ col: 0, desc: true }}
        unite={["sauvegarde", "sauvegardes"]}
        exporter="historique-sauvegardes"
        vide={<Vide icone="dossier" titre="Aucune sauvegarde pour l'instant" texte="Télécharge la première : ça prend une minute." />}
      />
    </Carte>
  );
}

export default function Sauvegarde() {
  const { entreprise, admin } = useContexte();
  const { locales, dossier, relire } = useLocales(entreprise?.slug);
  const [actif, setActif] = useState(false);
  const [progres, setProgres] = useState<{ titre: string; p: Progres } | null>(null);
  const [choixClient, setChoixClient] = useState(false);
  const { lignes: contacts } = useLignes<Contact>("contacts", admin ? entreprise?.id : null, { ordre: "nom" });
  const { lignes: historique } = useLignes<LigneHistorique>("sauvegardes", admin ? entreprise?.id : null, {
    ordre: "created_at",
    desc: true,
    limite: 500,
  });
  useEffect(() => setActif(entreprise ? copieActivee(entreprise.id) : false), [entreprise]);

  if (!entreprise) return null;
  if (!admin) {
    return (
      <Page titre="Sauvegarde">
        <Vide icone="dossier" titre="Réservé aux admins" texte="Demande à un admin de l'entreprise de télécharger la sauvegarde." />
      </Page>
    );
  }
  const firme = entreprise as EntrepriseSauvegardee;
  const occupe = progres !== null;

  const executer = async (titre: string, travail: (p: (x: Progres) => void) => Promise<Parameters<typeof sauvegardePrete>[0]>) => {
    setProgres({ titre, p: { etape: "Préparation", fait: 0, total: 1 } });
    await agirAvecToast(async () => {
      sauvegardePrete(await travail((p) => setProgres({ titre, p })));
      await relire();
    });
    setProgres(null);
  };
  const toutTelecharger = async () => {
    const chemin = await choisirEmplacement(firme, nomSauvegarde(firme, false));
    if (chemin === false) return;
    await executer("Sauvegarde de toutes les données", (progres) => sauvegarderTout(firme, { chemin, progres }));
  };
  const basculer = async (oui: boolean) => {
    activerCopie(firme.id, oui);
    setActif(oui);
    toast(oui ? "Copie automatique activée : une par semaine, les 4 dernières sont gardées" : "Copie automatique désactivée");
    if (!oui) return;
    const r = await copieAutomatique(firme).catch(() => null);
    if (r) {
      toast(`Première copie faite (${tailleLisible(r.taille)})`);
      await relire();
    }
  };

  const derniere = historique.find((h) => h.type !== "client");
  const derniereAuto = locales.find((s) => s.nom.startsWith(PREFIXE_AUTO));
  const prochaine = derniereAuto
    ? "Prochaine : " +
      new Date((derniereAuto.date + INTERVALLE_AUTO) * 1000).toLocaleDateString("fr-FR", {
        weekday: "short",
        day: "numeric",
        month: "short",
      })
    : "Au prochain lancement";
  const bureau = dansLeBureau();

  return (
    <Page
      titre="Sauvegarde"
      sous="Toutes les données de l'entreprise, chez toi, dans un format que tout le monde sait ouvrir."
      actions={
        <Bouton variante="principal" icone="telecharger" disabled={occupe} onClick={() => void toutTelecharger()}>
          Télécharger toutes mes données
        </Bouton>
      }
    >
      <LigneStats
        items={[
          derniere
            ? {
                label: "Dernière sauvegarde",
                valeur: jourRelatif(derniere.created_at),
                detail: dateComplete(new Date(derniere.created_at)),
              }
            : { label: "Dernière sauvegarde", valeur: "Jamais", ton: "rouge", detail: "Fais la première maintenant" },
          {
            label: "Taille",
            valeur: derniere ? tailleLisible(derniere.taille) : "—",
            detail: derniere ? `${derniere.lignes.toLocaleString("fr-FR")} lignes · ${derniere.fichiers} fichiers` : undefined,
          },
          {
            label: "Copie automatique",
            valeur: bureau ? (actif ? "Activée" : "Désactivée") : "App seulement",
            detail: bureau && actif ? prochaine : undefined,
          },
          {
            label: "Sur cet ordinateur",
            valeur: bureau ? compte(locales.length, "copie") : "—",
            detail: bureau ? `${tailleLisible(locales.reduce((s, l) => s + l.taille, 0))} en tout` : undefined,
          },
          { label: "Exports clients (RGPD)", valeur: historique.filter((h) => h.type === "client").length.toLocaleString("fr-FR") },
        ]}
      />
      <div className={styles.cartes}>
        <Carte titre="Ce que contient le .zip">
          <ul className={styles.contenu}>
            <li>
              <strong>tableaux/</strong> — un fichier CSV par sorte de données, à ouvrir dans Excel, Numbers ou LibreOffice.
            </li>
            <li>
              <strong>donnees-completes.json</strong> — tout en un seul fichier, lisible par un autre logiciel.
            </li>
            <li>
              <strong>fichiers/</strong> — les factures PDF, photos, justificatifs et documents envoyés.
            </li>
            <li>
              <strong>LISEZ-MOI.txt</strong> — ce que contient chaque fichier, en clair.
            </li>
          </ul>
          <p className={`doux ${styles.note}`}>
            Jamais dedans : mots de passe, clés de connexion et liens secrets.{" "}
            {bureau
              ? "Le zip s'écrit directement sur ton disque, même s'il est gros."
              : "Dans le navigateur, mieux vaut l'app ordinateur pour les grosses entreprises."}
          </p>
        </Carte>
        <CarteCopieAuto
          entreprise={firme}
          occupe={occupe}
          lancer={() => void executer("Copie de la semaine", (progres) => copieMaintenant(firme, progres))}
          locales={locales}
          dossier={dossier}
          actif={actif}
          basculer={(oui) => void basculer(oui)}
        />
      </div>
      <Carte
        titre="Données d'un client (RGPD)"
        actions={
          <Bouton icone="contacts" onClick={() => setChoixClient(true)}>
            Choisir un client
          </Bouton>
        }
      >
        <p className="doux">
          Un client peut demander toutes les données que tu as sur lui : réponds dans le mois, gratuitement. L'export rassemble sa fiche,
          ses factures, rendez-vous, achats, fidélité, notes et documents, en CSV et en JSON. Le bouton est aussi sur chaque fiche client.
        </p>
      </Carte>
      <Historique lignes={historique} />
      {choixClient && <ChoixClientExport contacts={contacts} onFermer={() => setChoixClient(false)} />}
      {progres && <Avancement titre={progres.titre} p={progres.p} />}
    </Page>
  );
}

/** The weekly copy, checked once 20 s after a firm is opened by one of its admins. */
export function SauvegardeAuto() {
  const { entreprise, admin } = useContexte();
  useEffect(() => {
    if (!entreprise || !admin || !dansLeBureau() || !copieActivee(entreprise.id)) return;
    const minuterie = setTimeout(() => {
      copieAutomatique(entreprise as EntrepriseSauvegardee).then(
        (r) => r && toast(`Copie de la semaine rangée dans Documents › Brenmoor › Sauvegardes (${tailleLisible(r.taille)})`),
        (e: unknown) => toast(texteEchecCopie(e)),
      );
    }, DELAI_PREMIERE);
    return () => clearTimeout(minuterie);
  }, [entreprise, admin]);
  return null;
}
