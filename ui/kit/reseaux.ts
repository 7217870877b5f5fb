export const RESEAUX_SOCIAUX = [
  { id: "instagram", nom: "Instagram", couleur: "#E1306C" },
  { id: "facebook", nom: "Facebook", couleur: "#1877F2" },
  { id: "tiktok", nom: "TikTok", couleur: "#25F4EE" },
  { id: "x", nom: "X", couleur: "#8B8B8B" },
] as const;
