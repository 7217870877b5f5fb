// The form in which a post is written, planned and saved: networks, media, the caption (one for all
// networks or one each), the planning choice and who publishes, with the post's phone preview.
import { useEffect, useRef, useState, type MutableRefObject, type ReactNode } from "react";
import { commandesNatives, texteErreur } from "../../donnees";
import { extensionDe } from "../../donnees/fichiers";
import { ecouterGlisserDeposer } from "../../plateforme/glisserDeposer";
import { agirAvecToast, Bouton, Carte, Champ, SegmentPeriode, confirmer, heureCourte, toast, useAction, useContexte } from "../../kit";
import { RESEAUX_POST } from "../../posts/demandes";
import { ApercuComposeur } from "./ApercuComposeur";
import {
  enregistrerPost,
  instantPrevu,
  jourLisible,
  legendeAssemblee,
  libelleEnregistrer,
  refus,
  type Formulaire,
  type Quand,
} from "./enregistrement";
import { depart, repartirLegende, type PontComposeur, type Remplissage, type Version } from "./etat";
import { compteurCaracteres, compteurHashtags } from "./legende";
import { EXTENSIONS_MEDIAS, telechargerImages, useImages } from "./medias";
import { Medias } from "./Medias";
import type { Post } from "../../donnees/lignes";
import { ResultatsPost } from "../posts/ResultatsPost";
import { statutDe } from "../../posts/statuts";
import { Reseaux } from "./Reseaux";
import {
  explicationQuand,
  indiceMedias,
  instantane,
  optionsQuand,
  QUITTER_SANS_ENREGISTRER,
  resumeComposeur,
  texteReseauxChoisis,
} from "./textes";
import { Visionneuse } from "./Visionneuse";
import styles from "./composeur.module.css";

export interface ProprietesComposeur {
  post?: Post | null;
  jour?: string;
  sujetInitial?: string;
  encart?: (reseaux: string[], medias: string[]) => ReactNode;
  pont?: MutableRefObject<PontComposeur | null>;
  occupe?: boolean;
  onEnregistre?: (post: Post) => void;
  onRetour?: () => void;
  actions?: ReactNode;
  /** Appended to local image addresses so that files rewritten on disk show again. */
  version?: string | number;
}

const extensionAcceptee = (chemin: string) => EXTENSIONS_MEDIAS.includes(extensionDe(chemin));

function pseudoDe(entreprise: Record<string, unknown> | null, reseau: string): string {
  const pseudo = entreprise?.[reseau];
  if (typeof pseudo === "string" && pseudo.trim()) return pseudo.trim().replace(/^@/, "");
  return String(entreprise?.slug ?? "");
}

/** A failed save says the service's message, or that nothing was saved. */
function pasEnregistre(erreur: unknown): string {
  const texte = texteErreur(erreur);
  return texte === "Erreur inconnue" ? "Pas enregistré" : texte;
}

export function Composeur({
  post = null,
  jour,
  sujetInitial,
  encart,
  pont,
  occupe = false,
  onEnregistre,
  onRetour,
  actions,
  version,
}: ProprietesComposeur) {
  const { entreprise, membres, session, voit, aller } = useContexte();
  const [f, setF] = useState(() => depart(post, jour, sujetInitial, session?.user.id ?? null));
  const [ouverture] = useState(() => instantane(f));
  const [extras, setExtras] = useState<string[]>([]);
  const [versions, setVersions] = useState<Version[]>([]);
  const [choisie, setChoisie] = useState(0);
  const [onglet, setOnglet] = useState(f.reseaux[0]);
  const [reseauApercu, setReseauApercu] = useState(f.reseaux[0]);
  const [agrandie, setAgrandie] = useState<string | null>(null);
  const [survol, setSurvol] = useState(false);
  const { enCours, agir } = useAction(pasEnregistre);
  const racine = useRef<HTMLDivElement>(null);
  const marque = entreprise?.slug ?? "";

  const changer = (champs: Partial<typeof f>) => setF((x) => ({ ...x, ...champs }));

  const remplir = (v: Remplissage) => {
    if (v.versions) {
      setVersions(v.versions);
      setChoisie(0);
    }
    if (v.extras) setExtras(v.extras);
    setF((x) => ({
      ...x,
      ...(v.medias ? { medias: v.medias } : {}),
      ...(v.story !== undefined ? { story: v.story } : {}),
      ...(v.titre !== undefined && !x.nom.trim() ? { nom: v.titre } : {}),
      ...(v.legende !== undefined ? repartirLegende(v.legende, x.reseaux) : {}),
    }));
  };

  const ajouterChemins = async (chemins: string[]) => {
    const gardes = chemins.filter(extensionAcceptee);
    if (!gardes.length || !marque) return;
    await agirAvecToast(async () => {
      const copies = await commandesNatives.ajouterImages(marque, gardes);
      setF((x) => ({ ...x, medias: [...x.medias, ...copies] }));
    });
  };
  const ajouterRef = useRef(ajouterChemins);
  const pontRef = pont;
  useEffect(() => {
    ajouterRef.current = ajouterChemins;
    if (pontRef) pontRef.current = { remplir, reseaux: f.reseaux, medias: f.medias };
  });

  const choisirFichiers = async () => {
    const choix = await commandesNatives.systeme
      .choisir({ multiple: true, filters: [{ name: "Images et vidéos", extensions: EXTENSIONS_MEDIAS }] })
      .catch(() => null);
    const chemins = Array.isArray(choix) ? choix : typeof choix === "string" ? [choix] : [];
    await ajouterChemins(chemins);
  };

  useEffect(
    () =>
      ecouterGlisserDeposer(({ type, chemins }) => {
        // A page kept alive behind another sits under a hidden frame: drops are for the page on screen only.
        const visible = racine.current !== null && racine.current.isConnected && racine.current.closest("[hidden]") === null;
        if (!visible || type === "sortie") {
          setSurvol(false);
          return;
        }
        if (type === "depot") {
          setSurvol(false);
          void ajouterRef.current(chemins);
        } else {
          setSurvol(true);
        }
      }),
    [],
  );

  const montreOnglet = f.reseaux.includes(onglet) ? onglet : f.reseaux[0];
  const legendeMontree = f.separees ? (f.legendes[montreOnglet] ?? "") : f.commune;
  const ecrireLegende = (texte: string) => {
    if (f.separees) changer({ legendes: { ...f.legendes, [montreOnglet]: texte } });
    else changer({ commune: texte });
  };
  const choisirReseaux = (reseaux: string[]) => {
    const ajoute = reseaux.find((r) => !f.reseaux.includes(r));
    const legendes = f.separees && ajoute ? { ...f.legendes, [ajoute]: f.legendes[f.reseaux[0]] ?? "" } : f.legendes;
    changer({ reseaux, legendes });
    if (ajoute) setReseauApercu(ajoute);
  };

  const formulaire: Formulaire = { ...f, extras, premiereVersion: choisie === 0 };
  const legende = legendeAssemblee(formulaire);
  const caracteres = compteurCaracteres(legendeMontree, f.separees ? [montreOnglet] : f.reseaux);
  const hashtags = compteurHashtags(legendeMontree, f.separees ? [montreOnglet] : f.reseaux);

  const adresses = useImages(f.medias, version);
  const adressesExtras = useImages(extras, version);
  const prevu = instantPrevu(f.jour, f.heure);
  const moment =
    f.quand === "programmer" && prevu
      ? `${jourLisible(prevu)} · ${heureCourte(prevu)}`
      : f.quand === "maintenant"
        ? post?.publie_le
          ? jourLisible(new Date(post.publie_le))
          : "À l'instant"
        : "Brouillon";

  const enregistrer = async () => {
    const non = refus(formulaire, post);
    if (non) {
      toast(non);
      return;
    }
    if (!entreprise) return;
    await agir(
      async () => {
        const { post: sauve, message } = await enregistrerPost(entreprise.id, formulaire, post);
        onEnregistre?.(sauve);
        return message;
      },
      (message) => message,
    );
  };

  const telecharger = async () => {
    if (!(await telechargerImages(f.medias, f.nom || legende.split("\n")[0] || ""))) toast("Une image n'a pas pu être téléchargée");
  };
  const copier = async () => {
    await navigator.clipboard.writeText(legendeMontree).catch(() => undefined);
    toast("Texte copié");
  };

  const retour = async () => {
    if (instantane(f) !== ouverture && !(await confirmer(QUITTER_SANS_ENREGISTRER))) return;
    onRetour?.();
  };

  const publie = post !== null && statutDe(post.statut).id === "publie";
  const offreMoteur = !encart && post !== null && !post.images?.length && !publie && voit("creer");

  const entete = (
    <div className={styles.entete}>
      {onRetour && (
        <Bouton icone="gauche" variante="discret" onClick={() => void retour()}>
          Retour
        </Bouton>
      )}
      <div className={styles.enteteActions}>
        {actions}
        {f.medias.length > 0 && (
          <Bouton icone="telecharger" onClick={() => void telecharger()}>
            Télécharger
          </Bouton>
        )}
        <Bouton icone="copier" onClick={() => void copier()}>
          Copier
        </Bouton>
      </div>
    </div>
  );

  return (
    <div ref={racine} className={styles.composeur} data-testid="composeur">
      {entete}
      <div className={styles.colonnes}>
        <div className={styles.formulaire}>
          {encart?.(f.reseaux, f.medias)}
          {offreMoteur && (
            <Carte>
              <div className={styles.offre}>
                <div>
                  <strong>Vestrio peut écrire ce post pour toi</strong>
                  <p className="doux">{`Le texte et les images, à partir de « ${post.titre} ».`}</p>
                </div>
                <Bouton variante="principal" icone="creer" onClick={() => aller("creer", `post:${post.id}`)}>
                  Écrire avec Vestrio
                </Bouton>
              </div>
            </Carte>
          )}
          <Carte titre="1. Réseaux" actions={<span className="doux">{texteReseauxChoisis(f.reseaux.length)}</span>}>
            <Reseaux valeur={f.reseaux} onChange={choisirReseaux} />
          </Carte>
          <Carte
            titre="2. Médias"
            actions={
              <SegmentPeriode
                valeur={f.story ? "story" : "publication"}
                options={[
                  { id: "publication", nom: "Publication" },
                  { id: "story", nom: "Story" },
                ]}
                onChange={(id) => changer({ story: id === "story" })}
              />
            }
          >
            {versions.length > 1 && (
              <div className={styles.puces} role="group" aria-label="Versions">
                {versions.map((v, i) => (
                  <button
                    key={`${v.nom}-${i}`}
                    type="button"
                    className={styles.puce}
                    aria-pressed={i === choisie}
                    onClick={() => {
                      setChoisie(i);
                      changer({ medias: v.images });
                    }}
                  >
                    {v.nom} · {v.images.length}
                  </button>
                ))}
              </div>
            )}
            <Medias
              medias={f.medias}
              version={version}
              onChange={(medias) => changer({ medias })}
              onAjouter={() => void choisirFichiers()}
              onAgrandir={setAgrandie}
            />
            <p className={styles.indice}>{indiceMedias(f.medias, f.story)}</p>
          </Carte>
          <Carte
            titre="3. Texte"
            actions={
              f.reseaux.length > 1 &&
              (f.separees ? (
                <Bouton variante="discret" onClick={() => changer({ separees: false, commune: legendeMontree })}>
                  Même texte partout
                </Bouton>
              ) : (
                <Bouton
                  variante="discret"
                  onClick={() => changer({ separees: true, legendes: Object.fromEntries(f.reseaux.map((r) => [r, f.commune])) })}
                >
                  Adapter le texte à chaque réseau
                </Bouton>
              ))
            }
          >
            {f.separees && (
              <SegmentPeriode
                valeur={montreOnglet}
                options={RESEAUX_POST.filter((r) => f.reseaux.includes(r.id)).map((r) => ({ id: r.id, nom: r.nom }))}
                onChange={(id) => {
                  setOnglet(id);
                  setReseauApercu(id);
                }}
              />
            )}
            <textarea
              className={styles.legende}
              aria-label="Légende"
              placeholder="Écris la légende du post. Ajoute des #hashtags à la fin."
              value={legendeMontree}
              onChange={(e) => ecrireLegende(e.target.value)}
            />
            <div className={styles.compteurs}>
              <span className={caracteres.depasse ? styles.depasse : undefined} data-testid="compteur-caracteres">
                {caracteres.texte}
              </span>
              <span className={hashtags.depasse ? styles.depasse : undefined} data-testid="compteur-hashtags">
                {hashtags.texte}
              </span>
            </div>
            <Champ label="Nom dans le calendrier" aide="Visible seulement par l'équipe. Laisse vide pour reprendre le début du texte.">
              <input aria-label="Nom dans le calendrier" value={f.nom} onChange={(e) => changer({ nom: e.target.value })} />
            </Champ>
          </Carte>
          <Carte titre="4. Quand">
            <SegmentPeriode valeur={f.quand} options={optionsQuand(post)} onChange={(id) => changer({ quand: id as Quand })} />
            {f.quand === "programmer" && (
              <div className={styles.ligne}>
                <Champ label="Jour">
                  <input type="date" value={f.jour} onChange={(e) => changer({ jour: e.target.value })} />
                </Champ>
                <Champ label="Heure">
                  <input type="time" value={f.heure} onChange={(e) => changer({ heure: e.target.value })} />
                </Champ>
              </div>
            )}
            {f.quand === "programmer" && (
              <label className={styles.caseValider}>
                <input type="checkbox" checked={f.valider} onChange={(e) => changer({ valider: e.target.checked })} />
                <span>
                  Le faire valider par l'équipe d'abord
                  <span className={styles.indice}>Il reste « À valider » jusqu'à ce que quelqu'un le programme.</span>
                </span>
              </label>
            )}
            {explicationQuand(f.quand, post) && <p className={styles.indice}>{explicationQuand(f.quand, post)}</p>}
            <Champ label="Qui publie">
              <select value={f.assigne ?? ""} onChange={(e) => changer({ assigne: e.target.value || null })}>
                <option value="">Personne</option>
                {membres.map((m) => (
                  <option key={m.user_id} value={m.user_id}>
                    {m.profils?.nom ?? m.user_id}
                  </option>
                ))}
              </select>
            </Champ>
          </Carte>
          {publie && entreprise && <ResultatsPost entrepriseId={entreprise.id} postId={post.id} />}
          <div className={styles.barreResume}>
            <span className="doux" data-testid="resume-composeur">
              {resumeComposeur(f.reseaux, f.medias, legende)}
            </span>
            <Bouton variante="principal" taille="large" disabled={occupe || enCours} onClick={() => void enregistrer()}>
              {occupe ? "Vestrio écrit le post…" : libelleEnregistrer(f, legende, post)}
            </Bouton>
          </div>
        </div>
        <ApercuComposeur
          reseaux={f.reseaux}
          reseau={reseauApercu}
          onReseau={setReseauApercu}
          nom={entreprise?.nom ?? ""}
          pseudo={(r) => pseudoDe(entreprise, r)}
          images={adresses}
          imagesTiktok={adressesExtras.length && choisie === 0 ? adressesExtras : adresses}
          texte={f.separees ? (f.legendes[f.reseaux.includes(reseauApercu) ? reseauApercu : f.reseaux[0]] ?? "") : f.commune}
          story={f.story}
          quand={moment}
        />
      </div>
      {survol && <div className={styles.survolDepot}>Dépose tes images ici</div>}
      {agrandie && <Visionneuse src={agrandie} onFermer={() => setAgrandie(null)} />}
    </div>
  );
}
