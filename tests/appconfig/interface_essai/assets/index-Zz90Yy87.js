export const essai = "module de page";
